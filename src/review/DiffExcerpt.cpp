/*
 * Builds the two one-line excerpts of a failed comparison. firstDifference finds where the texts
 * part, on a character start. between keeps up to a third of the width (at most 30 columns) of the
 * shared text before that point. appendFrom then fills each side from the difference up to the
 * width. Both sides get the same prefix, so the difference sits at the same column in each. Every
 * character is measured through shownCharacterAt, so an escaped byte counts for all the columns it
 * shows.
 */
#include "review/DiffExcerpt.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "review/ConsoleText.h"

namespace mxcli {
namespace {

constexpr std::size_t kMinimumWidth = 20;
constexpr std::size_t kMostColumnsBefore = 30;
constexpr std::string_view kCut = "...";

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// The first byte at which the texts differ, moved back to the start of a
/// UTF-8 character that the difference falls inside.
std::size_t firstDifference(std::string_view master, std::string_view actual) {
  std::size_t position = 0;
  while (position < master.size() && position < actual.size() && master[position] == actual[position])
    ++position;
  auto continuesAt = [&](std::size_t index) {
    return (index < master.size() && isContinuation(static_cast<unsigned char>(master[index]))) ||
           (index < actual.size() && isContinuation(static_cast<unsigned char>(actual[index])));
  };
  std::size_t start = position;
  while (start > 0 && position - start < 3 && continuesAt(start)) --start;
  // The step back is kept only if it lands on a lead byte (0xC0 and up) in master; otherwise the
  // raw byte position stands.
  return start < master.size() && static_cast<unsigned char>(master[start]) >= 0xC0 ? start : position;
}

/// Appends the text from `index` on to `excerpt` while it fits in `width` columns.
void appendFrom(std::string_view text, std::size_t index, std::size_t columns, std::size_t width,
                std::string& excerpt) {
  while (index < text.size()) {
    const ShownCharacter token = shownCharacterAt(text, index);
    const bool isLast = index + token.bytes == text.size();
    // A character that is not the last must leave 3 columns for "...". width is at least 20 here,
    // so width - 3 cannot wrap. With width 20, characters stop at 17 columns and the "..." ends at
    // column 20.
    if (columns + token.columns > (isLast ? width : width - kCut.size())) {
      excerpt += kCut;
      return;
    }
    excerpt += token.shown;
    columns += token.columns;
    index += token.bytes;
  }
}

}  // namespace

DiffExcerpt DiffExcerpt::between(std::string_view master, std::string_view actual, std::size_t width) {
  width = std::max(width, kMinimumWidth);
  const std::size_t columnsBefore = std::min(kMostColumnsBefore, width / 3);

  DiffExcerpt excerpt;
  excerpt.position = firstDifference(master, actual);

  // The text before the difference is the same in both; show its end.
  const std::string_view common = master.substr(0, excerpt.position);
  // A shown column takes at most 4 bytes, so going 4 * columnsBefore bytes back covers
  // columnsBefore columns whenever the text is that long.
  std::size_t start = excerpt.position - std::min(excerpt.position, 4 * columnsBefore);
  while (start < common.size() && isContinuation(static_cast<unsigned char>(common[start]))) ++start;
  std::vector<ShownCharacter> tokens;
  // Characters are read within common, so none can run past the difference.
  for (std::size_t index = start; index < common.size(); index += tokens.back().bytes) {
    tokens.push_back(shownCharacterAt(common, index));
  }
  std::size_t shownColumns = 0;
  std::size_t shownBytes = 0;
  auto first = tokens.end();
  // Takes characters from the end while they fit in columnsBefore; with width 80, that is 26
  // columns.
  while (first != tokens.begin() && shownColumns + std::prev(first)->columns <= columnsBefore) {
    --first;
    shownColumns += first->columns;
    shownBytes += first->bytes;
  }

  const bool isCut = shownBytes < excerpt.position;
  std::string before = isCut ? std::string(kCut) : std::string();
  for (auto token = first; token != tokens.end(); ++token) before += token->shown;
  // When earlier text is left out, "..." comes first and moves the column by 3.
  excerpt.column = (isCut ? kCut.size() : 0) + shownColumns;

  excerpt.master = before;
  appendFrom(master, excerpt.position, excerpt.column, width, excerpt.master);
  excerpt.actual = before;
  appendFrom(actual, excerpt.position, excerpt.column, width, excerpt.actual);
  return excerpt;
}

}  // namespace mxcli
