/*
 * Builds the XLSX engine on the script engine, giving it the xlsx row and the xlsxScript
 * definition.
 */
#include "mxdiff/engines/MxDiffXlsxFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffXlsxFileEngine::MxDiffXlsxFileEngine(const char* subFolder)
    : MxDiffScriptFileEngine(subFolder, MxDiffEngineDefinitions::xlsx, MxDiffEngineDefinitions::xlsxScript) {}

MxDiffXlsxFileEngine::~MxDiffXlsxFileEngine() = default;
