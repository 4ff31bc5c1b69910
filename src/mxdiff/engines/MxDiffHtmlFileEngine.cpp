/*
 * Ties the HTML engine to the html row, with kHtmlPatterns applied from memory or disk.
 */
#include "mxdiff/engines/MxDiffHtmlFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffHtmlFileEngine::MxDiffHtmlFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::html) {}

MxDiffHtmlFileEngine::~MxDiffHtmlFileEngine() = default;
