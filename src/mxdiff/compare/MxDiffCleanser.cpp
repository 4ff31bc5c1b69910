#include "mxdiff/compare/MxDiffCleanser.h"

#include <string>

#include "mxdiff/platform/KELAssert.h"

MxDiffCleanser::MxDiffCleanser(const MxDiffNormalizationPatternList& patterns)
    : m_patterns(patterns), m_carriageReturn("\r", nullptr, MxDiffPatternHints::literalText("\r")) {
  for (const MxDiffNormalizationPattern* pattern : m_patterns) KEL_ASSERT(pattern);
}

std::unique_ptr<char[]> MxDiffCleanser::cleanse(const char* text) const {
  std::u16string unicode = MxDiffNormalizationPattern::toUnicode(text);
  {
    std::u16string scratch;
    m_carriageReturn.normalizeUnicode(unicode, scratch);
    for (const MxDiffNormalizationPattern* pattern : m_patterns) pattern->normalizeUnicode(unicode, scratch);
  }  // the second buffer goes before the conversion back needs room
  return MxDiffNormalizationPattern::toUtf8(unicode);
}
