/*
 * Binds the paged layout-data XML image row of the engine table to the byte-identity PNG
 * comparison of its base class.
 */
#include "mxdiff/engines/MxDiffPagedLayoutDataXmlPngFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffPagedLayoutDataXmlPngFileEngine::MxDiffPagedLayoutDataXmlPngFileEngine(const char* subFolder)
    : MxDiffPngFileEngine(subFolder, MxDiffEngineDefinitions::pagedLayoutDataXmlPng) {}

MxDiffPagedLayoutDataXmlPngFileEngine::~MxDiffPagedLayoutDataXmlPngFileEngine() = default;
