/*
 * Cleanses UTF-8 text by converting it to UTF-16 once, running the carriage-return rule and then
 * each pattern through applyRules, and converting it back once. cleanse uses fresh local buffers
 * on each call; cleanseInPlace keeps the converted text and the scratch buffer in members, so its
 * calls on one cleanser share that storage.
 */
#include "mxdiff/compare/MxDiffCleanser.h"

#include <cstring>
#include <string>

#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELGuard.h"

MxDiffCleanser::MxDiffCleanser(const MxDiffNormalizationPatternList& patterns)
    : m_patterns(patterns),
      m_carriageReturn("\r", nullptr, MxDiffPatternHints::literalText("\r")),
      m_utf8("UTF-8") {
  // Checked once here, so applyRules dereferences every entry without a check.
  for (const MxDiffNormalizationPattern* pattern : m_patterns) KEL_ASSERT(pattern);
}

std::unique_ptr<char[]> MxDiffCleanser::cleanse(const char* text) const {
  MxDiffUnicodeText unicode;
  unicode.refill() = MxDiffNormalizationPattern::toUnicode(text);
  {
    // Freed before the conversion back needs room.
    std::u16string scratch;
    applyRules(unicode, scratch);
  }
  std::u16string cleansed;
  unicode.moveTo(cleansed);
  return MxDiffNormalizationPattern::toUtf8(cleansed);
}

void MxDiffCleanser::cleanseInPlace(std::unique_ptr<char[]>& text, std::size_t& length) {
  KEL_ASSERT(text);
  m_utf8.toUnicode(text.get(), length, m_unicode.refill());
  applyRules(m_unicode, m_scratch);
  std::size_t written = m_utf8.fromUnicode(m_unicode.data(), m_unicode.size(), text.get(), length);
  // npos: the cleansed UTF-8 does not fit in the `length` bytes of the old array, which is then
  // replaced by one a byte longer than the result, for the NUL.
  if (written == I18NConverter::npos) {
    const std::string longer = m_utf8.fromUnicode(m_unicode.data(), m_unicode.size());
    text = KEL_NEW_ARRAY(char, longer.size() + 1);
    std::memcpy(text.get(), longer.data(), longer.size());
    written = longer.size();
  }
  text[written] = '\0';
  length = written;
}

void MxDiffCleanser::applyRules(MxDiffUnicodeText& unicode, std::u16string& scratch) const {
  m_carriageReturn.normalizeUnicode(unicode, scratch);
  for (const MxDiffNormalizationPattern* pattern : m_patterns) pattern->normalizeUnicode(unicode, scratch);
}
