/*
 * Pairs the PDF row of the engine table with the PDF script definition, so pairs are compared
 * through the script engine.
 */
#include "mxdiff/engines/MxDiffPdfFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffPdfFileEngine::MxDiffPdfFileEngine(const char* subFolder)
    : MxDiffScriptFileEngine(subFolder, MxDiffEngineDefinitions::pdf, MxDiffEngineDefinitions::pdfScript) {}

MxDiffPdfFileEngine::~MxDiffPdfFileEngine() = default;
