#include "mxdiff/compare/MxDiffCleanser.h"

#include <string>

#include "mxdiff/platform/I18NConverter.h"
#include "mxdiff/platform/KELAssert.h"

MxDiffCleanser::MxDiffCleanser(const MxDiffNormalizationPatternList& patterns)
    : m_patterns(patterns), m_carriageReturn("\r", nullptr, MxDiffPatternHints::literalText("\r")) {
  for (const MxDiffNormalizationPattern* pattern : m_patterns) KEL_ASSERT(pattern);
}

std::unique_ptr<char[]> MxDiffCleanser::cleanse(const char* text) const {
  std::u16string unicode = MxDiffNormalizationPattern::toUnicode(text);
  applyRules(unicode);
  return MxDiffNormalizationPattern::toUtf8(unicode);
}

std::string MxDiffCleanser::cleanse(const char* text, std::size_t length) const {
  const I18NConverter converter("UTF-8");
  std::u16string unicode = converter.toUnicode(text, length);
  applyRules(unicode);
  return converter.fromUnicode(unicode.data(), unicode.size());
}

void MxDiffCleanser::applyRules(std::u16string& unicode) const {
  // The second buffer goes before the conversion back needs room.
  std::u16string scratch;
  m_carriageReturn.normalizeUnicode(unicode, scratch);
  for (const MxDiffNormalizationPattern* pattern : m_patterns) pattern->normalizeUnicode(unicode, scratch);
}
