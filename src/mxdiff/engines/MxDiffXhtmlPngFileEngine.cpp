/*
 * Builds the XHTML page image engine on the PNG engine, with the xhtmlPng row of
 * MxDiffEngineDefinitions.
 */
#include "mxdiff/engines/MxDiffXhtmlPngFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffXhtmlPngFileEngine::MxDiffXhtmlPngFileEngine(const char* subFolder)
    : MxDiffPngFileEngine(subFolder, MxDiffEngineDefinitions::xhtmlPng) {}

MxDiffXhtmlPngFileEngine::~MxDiffXhtmlPngFileEngine() = default;
