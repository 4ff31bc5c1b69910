/*
 * Builds the single-sheet spreadsheet engine on the cleansed-text file engine, with the singleXls
 * row of MxDiffEngineDefinitions.
 */
#include "mxdiff/engines/MxDiffSingleXlsFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffSingleXlsFileEngine::MxDiffSingleXlsFileEngine(const char* subFolder)
    : MxDiffCleansedTextFileEngine(subFolder, MxDiffEngineDefinitions::singleXls) {}

MxDiffSingleXlsFileEngine::~MxDiffSingleXlsFileEngine() = default;
