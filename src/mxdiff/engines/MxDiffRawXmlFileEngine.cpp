/*
 * Binds the raw XML row of the engine table to the cleansed-text comparison of its base class.
 */
#include "mxdiff/engines/MxDiffRawXmlFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffRawXmlFileEngine::MxDiffRawXmlFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::rawXml) {}

MxDiffRawXmlFileEngine::~MxDiffRawXmlFileEngine() = default;
