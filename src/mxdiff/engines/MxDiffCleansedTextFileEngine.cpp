/*
 * Connects a defined file engine to an MxDiffCleansedTextComparison. The row's pattern ids seed
 * the list at construction, the rule-holder methods append to it, and compare() forwards each pair
 * to it.
 */
#include "mxdiff/engines/MxDiffCleansedTextFileEngine.h"

#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engines/MxDiffEngineDefinition.h"

MxDiffCleansedTextFileEngine::MxDiffCleansedTextFileEngine(const char* subFolder,
                                                           const MxDiffEngineDefinition& definition)
    : MxDiffDefinedFileEngine(subFolder, definition) {
  // Row patterns come from the shared catalogue and are added as borrowed pointers, so they are
  // applied before any rule added later.
  for (const MxDiffNormalizationPattern* pattern :
       MxDiffEngineDefinition::getPatterns(definition.patternIds)) {
    m_comparison.addPattern(pattern);
  }
}

MxDiffCleansedTextFileEngine::~MxDiffCleansedTextFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffCleansedTextFileEngine::compare(const std::string& masterFile,
                                                                    const std::string& actualFile,
                                                                    std::stringstream* actualStream) {
  return m_comparison.compare(masterFile, actualFile, actualStream);
}

void MxDiffCleansedTextFileEngine::addRule(std::unique_ptr<const MxDiffNormalizationPattern> rule) {
  // A caller's rule becomes owned by the comparison, so it lives exactly as long as this engine.
  m_comparison.addOwnedPattern(std::move(rule));
}

void MxDiffCleansedTextFileEngine::addCatalogueRule(
    MxDiffNormalizationPatterns::MxNormalizationPatternsEnum id) {
  m_comparison.addPattern(MxDiffNormalizationPatterns::getPattern(id));
}
