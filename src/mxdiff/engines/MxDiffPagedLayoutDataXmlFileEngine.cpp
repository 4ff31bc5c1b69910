/*
 * Binds the paged layout-data XML row of the engine table to the cleansed-text comparison of its
 * base class, adding nothing else.
 */
#include "mxdiff/engines/MxDiffPagedLayoutDataXmlFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffPagedLayoutDataXmlFileEngine::MxDiffPagedLayoutDataXmlFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::pagedLayoutDataXml) {}

MxDiffPagedLayoutDataXmlFileEngine::~MxDiffPagedLayoutDataXmlFileEngine() = default;
