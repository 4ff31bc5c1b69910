/*
 * Ties the layout-data image engine to its row: *.png masters under /DataXML/, compared byte for
 * byte.
 */
#include "mxdiff/engines/MxDiffLayoutDataXmlPngFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffLayoutDataXmlPngFileEngine::MxDiffLayoutDataXmlPngFileEngine(const char* subFolder)
    : MxDiffPngFileEngine(subFolder, MxDiffEngineDefinitions::layoutDataXmlPng) {}

MxDiffLayoutDataXmlPngFileEngine::~MxDiffLayoutDataXmlPngFileEngine() = default;
