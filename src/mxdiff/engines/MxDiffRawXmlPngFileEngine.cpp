/*
 * Binds the raw XML image row of the engine table to the byte-identity PNG comparison of its base
 * class.
 */
#include "mxdiff/engines/MxDiffRawXmlPngFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffRawXmlPngFileEngine::MxDiffRawXmlPngFileEngine(const char* subFolder)
    : MxDiffPngFileEngine(subFolder, MxDiffEngineDefinitions::rawXmlPng) {}

MxDiffRawXmlPngFileEngine::~MxDiffRawXmlPngFileEngine() = default;
