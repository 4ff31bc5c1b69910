/*
 * Builds the spreadsheet engine as a defined text engine over the xls row of
 * MxDiffEngineDefinitions.
 */
#include "mxdiff/engines/MxDiffXlsFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffXlsFileEngine::MxDiffXlsFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::xls) {}

MxDiffXlsFileEngine::~MxDiffXlsFileEngine() = default;
