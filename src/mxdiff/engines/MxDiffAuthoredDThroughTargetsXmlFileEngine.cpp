#include "mxdiff/engines/MxDiffAuthoredDThroughTargetsXmlFileEngine.h"

#include "mxdiff/engines/AuthoredDThroughTargetsXmlErrorHandler.h"
#include "mxdiff/engines/MxDiffEngineDefinitions.h"

namespace {

AuthoredDThroughTargetsXmlErrorHandler g_errorHandler;

constexpr MxDiffXmlEngineDefinition kXmlDefinition{
    "MxDiffAuthoredDThroughTargetsXmlFileEngine",
    nullptr,  // well-formedness only
    false,    // the file on disk is parsed, also when the output is held in memory
    &g_errorHandler,
};

}  // namespace

MxDiffAuthoredDThroughTargetsXmlFileEngine::MxDiffAuthoredDThroughTargetsXmlFileEngine(const char* subFolder)
    : MxDiffXmlTextFileEngine(subFolder, MxDiffEngineDefinitions::authoredDThroughTargets, kXmlDefinition) {}

MxDiffAuthoredDThroughTargetsXmlFileEngine::~MxDiffAuthoredDThroughTargetsXmlFileEngine() = default;
