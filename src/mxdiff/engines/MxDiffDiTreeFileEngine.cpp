/*
 * Ties the DI tree engine to its table row: outputs are read only from disk, with no cleansing
 * rules.
 */
#include "mxdiff/engines/MxDiffDiTreeFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffDiTreeFileEngine::MxDiffDiTreeFileEngine(const char* subFolder)
    : MxDiffCleansedTextFileEngine(subFolder, MxDiffEngineDefinitions::diTree) {}

MxDiffDiTreeFileEngine::~MxDiffDiTreeFileEngine() = default;
