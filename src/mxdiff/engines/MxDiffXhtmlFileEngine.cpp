/*
 * Builds the XHTML engine as a defined text engine over the xhtml row of MxDiffEngineDefinitions.
 */
#include "mxdiff/engines/MxDiffXhtmlFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffXhtmlFileEngine::MxDiffXhtmlFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::xhtml) {}

MxDiffXhtmlFileEngine::~MxDiffXhtmlFileEngine() = default;
