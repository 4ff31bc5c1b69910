#include "mxdiff/engines/MxDiffTextFileTypeEngine.h"

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/platform/KELAssert.h"

MxDiffTextFileTypeEngine::MxDiffTextFileTypeEngine(const char* subFolder) : MxDiffFileEngine(subFolder) {}

MxDiffTextFileTypeEngine::~MxDiffTextFileTypeEngine() = default;

void MxDiffTextFileTypeEngine::addCleansingPattern(const MxDiffNormalizationPattern* pattern) {
  KEL_ASSERT(pattern);
  m_cleansingPatterns.push_back(pattern);
}

void MxDiffTextFileTypeEngine::addCleansingPatterns(const MxDiffNormalizationPatternList& patterns) {
  for (const MxDiffNormalizationPattern* pattern : patterns) addCleansingPattern(pattern);
}

std::unique_ptr<MxDiffResult> MxDiffTextFileTypeEngine::performDiff(const std::string& masterFile,
                                                                    const std::string& actualFile,
                                                                    std::stringstream* actualStream) {
  // The whole in-memory text counts, NUL bytes included.
  const std::string actualText = actualStream ? actualStream->str() : std::string();
  return MxDiffLib::textFileComparison(masterFile, actualFile, m_cleansingPatterns, false,
                                       actualStream ? actualText.c_str() : nullptr, actualText.size());
}
