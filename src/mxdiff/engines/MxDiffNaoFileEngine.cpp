/*
 * Ties the NAO engine to the nao row, and lets other code fetch the same NAO rules without
 * building an engine.
 */
#include "mxdiff/engines/MxDiffNaoFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffNaoFileEngine::MxDiffNaoFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::nao) {}

MxDiffNaoFileEngine::~MxDiffNaoFileEngine() = default;

void MxDiffNaoFileEngine::getNormalizationPatterns(MxDiffNormalizationPatternList& patterns) {
  // splice moves the returned list's elements onto the end, and patterns already in the list keep
  // their place.
  patterns.splice(patterns.end(),
                  MxDiffEngineDefinition::getPatterns(MxDiffEngineDefinitions::nao.patternIds));
}
