/*
 * Routes every cleansing pattern into the single MxDiffCleansedTextComparison member and forwards
 * each diff to it. Patterns are applied in the order that constructors and rule-holder calls add
 * them. addRule hands the pattern's ownership to the comparison, while addCleansingPattern and
 * addCatalogueRule store patterns the comparison does not own.
 */
#include "mxdiff/engines/MxDiffTextFileTypeEngine.h"

#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/platform/KELAssert.h"

MxDiffTextFileTypeEngine::MxDiffTextFileTypeEngine(const char* subFolder) : MxDiffFileEngine(subFolder) {}

MxDiffTextFileTypeEngine::~MxDiffTextFileTypeEngine() = default;

void MxDiffTextFileTypeEngine::addCleansingPattern(const MxDiffNormalizationPattern* pattern) {
  // A null pattern stops here, before it can reach the comparison's list.
  KEL_ASSERT(pattern);
  m_comparison.addPattern(pattern);
}

void MxDiffTextFileTypeEngine::addCleansingPatterns(const MxDiffNormalizationPatternList& patterns) {
  // Each pattern goes through addCleansingPattern, so each one is checked for null, and the list's
  // order is kept.
  for (const MxDiffNormalizationPattern* pattern : patterns) addCleansingPattern(pattern);
}

std::unique_ptr<MxDiffResult> MxDiffTextFileTypeEngine::performDiff(const std::string& masterFile,
                                                                    const std::string& actualFile,
                                                                    std::stringstream* actualStream) {
  return m_comparison.compare(masterFile, actualFile, actualStream);
}

void MxDiffTextFileTypeEngine::addRule(std::unique_ptr<const MxDiffNormalizationPattern> rule) {
  m_comparison.addOwnedPattern(std::move(rule));
}

void MxDiffTextFileTypeEngine::addCatalogueRule(MxDiffNormalizationPatterns::MxNormalizationPatternsEnum id) {
  m_comparison.addPattern(MxDiffNormalizationPatterns::getPattern(id));
}
