/*
 * Ties the HTML image engine to the htmlPng row: *.png masters directly under "/".
 */
#include "mxdiff/engines/MxDiffHtmlPngFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffHtmlPngFileEngine::MxDiffHtmlPngFileEngine(const char* subFolder)
    : MxDiffPngFileEngine(subFolder, MxDiffEngineDefinitions::htmlPng) {}

MxDiffHtmlPngFileEngine::~MxDiffHtmlPngFileEngine() = default;
