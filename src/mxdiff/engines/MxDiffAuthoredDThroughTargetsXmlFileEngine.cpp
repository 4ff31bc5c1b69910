/*
 * Constructs the engine from the authoredDThroughTargets row of MxDiffEngineDefinitions, and also
 * passes its own class name as a text.
 */
#include "mxdiff/engines/MxDiffAuthoredDThroughTargetsXmlFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffAuthoredDThroughTargetsXmlFileEngine::MxDiffAuthoredDThroughTargetsXmlFileEngine(const char* subFolder)
    : MxDiffXmlTextFileEngine(subFolder, MxDiffEngineDefinitions::authoredDThroughTargets,
                              "MxDiffAuthoredDThroughTargetsXmlFileEngine") {}

MxDiffAuthoredDThroughTargetsXmlFileEngine::~MxDiffAuthoredDThroughTargetsXmlFileEngine() = default;
