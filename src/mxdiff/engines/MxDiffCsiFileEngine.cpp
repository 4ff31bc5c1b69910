/*
 * Builds the CSI engine from the csi row, so its folders and patterns come from that table entry.
 */
#include "mxdiff/engines/MxDiffCsiFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffCsiFileEngine::MxDiffCsiFileEngine(const char* subFolder)
    : MxDiffCleansedTextFileEngine(subFolder, MxDiffEngineDefinitions::csi) {}

MxDiffCsiFileEngine::~MxDiffCsiFileEngine() = default;
