/*
 * Wraps a compiled rule so that it can rewrite NUL-terminated UTF-8 texts. normalizeText converts
 * the text to UTF-16, lets the rule rewrite it through normalizeUnicode, and converts the result
 * back into a new array. The way back goes in pieces of kConversionChunk code units, which are
 * measured once and then converted again into an array of exactly the right size.
 */
#include "mxdiff/compare/MxDiffNormalizationPattern.h"

#include <algorithm>
#include <cstring>

#include "mxdiff/detail/MxDiffCompiledRule.h"
#include "mxdiff/detail/MxDiffUnicodeText.h"
#include "mxdiff/platform/I18NConverter.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELGuard.h"

namespace {

constexpr const char* kTextEncoding = "UTF-8";

// Texts go back to UTF-8 in pieces of this many code units, so that no
// second copy of a whole text is needed on the way.
constexpr std::size_t kConversionChunk = std::size_t{64} * 1024;

// Calls `convert` on consecutive pieces of `text`; a piece never ends between
// the two halves of a surrogate pair.
template <class Convert>
void forEachChunk(const std::u16string& text, Convert&& convert) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.size(), start + kConversionChunk);
    // A piece that ends on a high surrogate takes the next unit too: with the limit at 65536 and
    // text[65535] a high half, the piece runs to 65537.
    if (end < text.size() && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) ++end;
    convert(text.data() + start, end - start);
    start = end;
  }
}

}  // namespace

// Delegates with no hints, no name and default limits, which set no bound.
MxDiffNormalizationPattern::MxDiffNormalizationPattern(const char* pattern, const char* replacement)
    : MxDiffNormalizationPattern(pattern, replacement, MxDiffPatternHints::none(), std::string(), {}) {}

MxDiffNormalizationPattern::MxDiffNormalizationPattern(const char* pattern, const char* replacement,
                                                       std::string name, const MxDiffMatchLimits& limits)
    : MxDiffNormalizationPattern(pattern, replacement, MxDiffPatternHints::none(), std::move(name), limits) {}

MxDiffNormalizationPattern::MxDiffNormalizationPattern(const char* pattern, const char* replacement,
                                                       const MxDiffPatternHints& hints, std::string name,
                                                       const MxDiffMatchLimits& limits)
    : m_name(std::move(name)), m_limits(limits) {
  // Checked before the assignment, which needs a non-null pointer.
  KEL_ASSERT(pattern);
  m_patternText = pattern;
  m_rule = std::make_unique<MxDiffCompiledRule>(toUnicode(pattern), hints, m_name, limits);
  setReplacementText(replacement);
}

MxDiffNormalizationPattern::~MxDiffNormalizationPattern() = default;

void MxDiffNormalizationPattern::setReplacementText(const char* replacement) {
  // An empty replacement deletes every match.
  m_rule->setReplacement(replacement ? toUnicode(replacement) : std::u16string());
}

const std::u16string& MxDiffNormalizationPattern::getReplacementText() const { return m_rule->replacement(); }

void MxDiffNormalizationPattern::normalizeText(std::unique_ptr<char[]>& buffer) const {
  KEL_ASSERT(buffer.get());
  if (buffer[0] == '\0') return;
  std::u16string text = toUnicode(buffer.get());
  std::u16string scratch;
  normalizeUnicode(text, scratch);
  // The buffer is replaced only after both conversions and the rewrite succeed, so a failure
  // leaves it as it was.
  buffer = toUtf8(text);
}

void MxDiffNormalizationPattern::normalizeUnicode(std::u16string& text, std::u16string& scratch) const {
  MxDiffUnicodeText movable;
  // The text moves into the rule's holder for the rewrite and is moved back on both paths, so
  // after an error the caller's string holds whatever the rule had made of it.
  movable.takeFrom(text);
  try {
    m_rule->rewrite(movable, scratch);
  } catch (...) {
    movable.moveTo(text);
    throw;
  }
  movable.moveTo(text);
}

std::u16string MxDiffNormalizationPattern::toUnicode(const char* utf8Text) {
  KEL_ASSERT(utf8Text);
  // strlen ends the text at its first NUL byte.
  return KEL_GUARDED(
      [utf8Text] { return I18NConverter(kTextEncoding).toUnicode(utf8Text, std::strlen(utf8Text)); });
}

std::unique_ptr<char[]> MxDiffNormalizationPattern::toUtf8(const std::u16string& text) {
  return KEL_GUARDED([&text] {
    // Measured first, then converted into an array of the exact size.
    const I18NConverter converter(kTextEncoding);
    std::size_t size = 0;
    forEachChunk(text, [&](const char16_t* piece, std::size_t length) {
      size += converter.fromUnicode(piece, length).size();
    });
    // One extra byte for the terminator.
    std::unique_ptr<char[]> buffer(new char[size + 1]);
    std::size_t written = 0;
    forEachChunk(text, [&](const char16_t* piece, std::size_t length) {
      const std::string bytes = converter.fromUnicode(piece, length);
      // The second pass must not write past what the first pass measured.
      KEL_ASSERT(bytes.size() <= size - written);
      std::memcpy(buffer.get() + written, bytes.data(), bytes.size());
      written += bytes.size();
    });
    buffer[written] = '\0';
    return buffer;
  });
}
