#include "mxdiff/engines/MxDiffCtxMetadataXmlFileEngine.h"

#include "mxdiff/engines/CtxMetadataXmlErrorHandler.h"
#include "mxdiff/engines/MxDiffEngineDefinitions.h"

namespace {

CtxMetadataXmlErrorHandler g_errorHandler;

constexpr MxDiffXmlEngineDefinition kXmlDefinition{
    "MxDiffCtxMetadataXmlFileEngine",
    nullptr,  // well-formedness only
    false,    // the file on disk is parsed, also when the output is held in memory
    &g_errorHandler,
};

}  // namespace

MxDiffCtxMetadataXmlFileEngine::MxDiffCtxMetadataXmlFileEngine(const char* subFolder)
    : MxDiffXmlTextFileEngine(subFolder, MxDiffEngineDefinitions::ctxMetadata, kXmlDefinition) {}

MxDiffCtxMetadataXmlFileEngine::~MxDiffCtxMetadataXmlFileEngine() = default;
