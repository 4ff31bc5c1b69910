/*
 * Builds the context metadata engine from the ctxMetadata row of the engine table, giving the XML
 * text base its class name as a text.
 */
#include "mxdiff/engines/MxDiffCtxMetadataXmlFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffCtxMetadataXmlFileEngine::MxDiffCtxMetadataXmlFileEngine(const char* subFolder)
    : MxDiffXmlTextFileEngine(subFolder, MxDiffEngineDefinitions::ctxMetadata,
                              "MxDiffCtxMetadataXmlFileEngine") {}

MxDiffCtxMetadataXmlFileEngine::~MxDiffCtxMetadataXmlFileEngine() = default;
