/*
 * Builds a one-line excerpt of two texts around their first differing byte. tokenAt turns each
 * byte or UTF-8 character into its printed form and column count. firstDifference picks the byte
 * to start at. between shows at most a third of the width of the shared text before that byte,
 * then appends each text from there until the width runs out, marking every cut with "...". The
 * column it records is where the first differing character starts in both lines, so a caret can be
 * placed under it.
 */
#include "cli/DiffExcerpt.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace mxcli {
namespace {

// A floor on the width, so that width minus the cut marker in appendFrom cannot underflow and a
// third of it still leaves room for some shared text: a width of 10 becomes 20, giving 6 columns
// before the difference.
constexpr std::size_t kMinimumWidth = 20;
constexpr std::size_t kMostColumnsBefore = 30;
constexpr std::string_view kCut = "...";

/// One character of a text as shown: its bytes in the text and its display form.
struct Token {
  std::size_t bytes;
  std::string shown;
  std::size_t columns;
};

Token escaped(std::size_t bytes, std::string shown) {
  const std::size_t columns = shown.size();
  return {bytes, std::move(shown), columns};
}

// One byte printed as four columns: byte 0x01 prints as \x01.
Token hexEscaped(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return escaped(1, text);
}

// Continuation bytes have the bit pattern 10xxxxxx, that is 0x80 to 0xBF.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// The length of the UTF-8 sequence at `index`, or 0 when it is not valid UTF-8.
std::size_t utf8Length(std::string_view text, std::size_t index, char32_t& codePoint) {
  // The lead byte sets the length, and an ASCII or continuation byte as lead gives 0. The mask
  // keeps the payload bits: for length 2 it is 0x1F, so C3 A9 gives 0x03, then (0x03 << 6) | 0x29
  // = 0xE9.
  const auto lead = static_cast<unsigned char>(text[index]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  // A sequence cut off by the end of the text is rejected instead of being read past the end.
  if (length == 0 || index + length > text.size()) return 0;
  codePoint = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[index + k]);
    if (!isContinuation(next)) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // smallest[length] is the least code point that needs that many bytes; anything below it is an
  // overlong form and is rejected, as are surrogates and values above 0x10FFFF.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid =
      codePoint >= smallest[length] && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
  return valid ? length : 0;
}

Token tokenAt(std::string_view text, std::size_t index) {
  const auto byte = static_cast<unsigned char>(text[index]);
  switch (byte) {
    case '\n':
      return escaped(1, "\\n");
    case '\r':
      return escaped(1, "\\r");
    case '\t':
      return escaped(1, "\\t");
    case '\\':
      return escaped(1, "\\\\");
    default:
      break;
  }
  // The remaining ASCII controls and DEL print as hex escapes.
  if (byte < 0x20 || byte == 0x7F) return hexEscaped(byte);
  if (byte < 0x80) return {1, std::string(1, static_cast<char>(byte)), 1};
  char32_t codePoint = 0;
  const std::size_t length = utf8Length(text, index, codePoint);
  // A byte that starts no valid sequence is escaped on its own, so the next call resumes at the
  // following byte.
  if (length == 0) return hexEscaped(byte);
  if (codePoint <= 0x9F) {  // C1 control characters
    char shown[8];
    std::snprintf(shown, sizeof shown, "\\u%04X", static_cast<unsigned>(codePoint));
    return escaped(length, shown);
  }
  // Any other character is copied byte for byte and counted as one column.
  return {length, std::string(text.substr(index, length)), 1};
}

/// The first byte at which the texts differ, moved back to the start of a
/// UTF-8 character that the difference falls inside.
std::size_t firstDifference(std::string_view master, std::string_view actual) {
  // The common prefix in bytes; it equals the shorter length when one text starts the other.
  std::size_t position = 0;
  while (position < master.size() && position < actual.size() && master[position] == actual[position])
    ++position;
  auto continuesAt = [&](std::size_t index) {
    return (index < master.size() && isContinuation(static_cast<unsigned char>(master[index]))) ||
           (index < actual.size() && isContinuation(static_cast<unsigned char>(actual[index])));
  };
  // Walks back at most three bytes, the most continuation bytes a character has, while either text
  // holds one there. With master C3 A9 and actual C3 A8, the texts differ at byte 1; that byte
  // continues, so start becomes 0, and master's C3 there is a lead byte, so 0 is returned.
  std::size_t start = position;
  while (start > 0 && position - start < 3 && continuesAt(start)) --start;
  // The backed-off start is used only when it lands on a lead byte of master; otherwise the raw
  // byte position stands.
  return start < master.size() && static_cast<unsigned char>(master[start]) >= 0xC0 ? start : position;
}

/// Appends the text from `index` on to `excerpt` while it fits in `width` columns.
void appendFrom(std::string_view text, std::size_t index, std::size_t columns, std::size_t width,
                std::string& excerpt) {
  while (index < text.size()) {
    Token token = tokenAt(text, index);
    // Every token but the last must leave room for the three-column marker, so the marker never
    // pushes the line past width; the final token may use the full width because no marker follows
    // it.
    const bool isLast = index + token.bytes == text.size();
    if (columns + token.columns > (isLast ? width : width - kCut.size())) {
      // The marker takes the place of the first token that does not fit, and the rest of the text
      // is dropped.
      excerpt += kCut;
      return;
    }
    excerpt += token.shown;
    columns += token.columns;
    index += token.bytes;
  }
}

}  // namespace

DiffExcerpt DiffExcerpt::between(const char* master, const char* actual, std::size_t width) {
  // A null text is compared as empty.
  const std::string_view masterText(master ? master : "");
  const std::string_view actualText(actual ? actual : "");
  width = std::max(width, kMinimumWidth);
  // The shared text gets at most a third of the width and never more than 30 columns: width 80
  // gives 26, width 120 gives 30.
  const std::size_t columnsBefore = std::min(kMostColumnsBefore, width / 3);

  DiffExcerpt excerpt;
  excerpt.position = firstDifference(masterText, actualText);

  // The text before the difference is the same in both; show its end.
  const std::string_view common = masterText.substr(0, excerpt.position);
  // Only the last 4 × columnsBefore bytes are tokenized, clamped at the start. A character is at
  // most four bytes and a token at least one column, so a long enough text still fills
  // columnsBefore.
  std::size_t start = excerpt.position - std::min(excerpt.position, 4 * columnsBefore);
  while (start < common.size() && isContinuation(static_cast<unsigned char>(common[start]))) ++start;
  std::vector<Token> tokens;
  // Each step is the byte length of the token just pushed.
  for (std::size_t index = start; index < common.size(); index += tokens.back().bytes) {
    tokens.push_back(tokenAt(common, index));
  }
  std::size_t shownColumns = 0;
  std::size_t shownBytes = 0;
  auto first = tokens.end();
  // Takes whole tokens backwards from the end while they fit in columnsBefore, so an escape is
  // never split.
  while (first != tokens.begin() && shownColumns + std::prev(first)->columns <= columnsBefore) {
    --first;
    shownColumns += first->columns;
    shownBytes += first->bytes;
  }

  // Any shared byte not shown, whether before the tokenized window or dropped by the loop above,
  // earns the leading marker.
  const bool isCut = shownBytes < excerpt.position;
  std::string before = isCut ? std::string(kCut) : std::string();
  for (auto token = first; token != tokens.end(); ++token) before += token->shown;
  excerpt.column = (isCut ? kCut.size() : 0) + shownColumns;

  // Both lines start with the same prefix, so the difference sits in the same column in each.
  excerpt.master = before;
  appendFrom(masterText, excerpt.position, excerpt.column, width, excerpt.master);
  excerpt.actual = before;
  appendFrom(actualText, excerpt.position, excerpt.column, width, excerpt.actual);
  return excerpt;
}

}  // namespace mxcli
