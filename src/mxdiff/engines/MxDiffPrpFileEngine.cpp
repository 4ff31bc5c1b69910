/*
 * Configures a text engine for .prp masters with the PRP patterns as its rules, taking its output
 * folder type name and master sub-directory from the caller.
 */
#include "mxdiff/engines/MxDiffPrpFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffPrpFileEngine::MxDiffPrpFileEngine(const char* subFolder, const char* outputDirectoryTypeName,
                                         const char* masterSubDirectory)
    : MxDiffConfiguredTextFileEngine(subFolder, outputDirectoryTypeName, masterSubDirectory, nullptr, ".prp",
                                     MxDiffEngineDefinitions::prpPatterns) {}

MxDiffPrpFileEngine::~MxDiffPrpFileEngine() = default;
