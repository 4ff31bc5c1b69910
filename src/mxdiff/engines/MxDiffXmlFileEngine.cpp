/*
 * Builds the XML engine as a defined text engine over the xml row of MxDiffEngineDefinitions.
 */
#include "mxdiff/engines/MxDiffXmlFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffXmlFileEngine::MxDiffXmlFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::xml) {}

MxDiffXmlFileEngine::~MxDiffXmlFileEngine() = default;
