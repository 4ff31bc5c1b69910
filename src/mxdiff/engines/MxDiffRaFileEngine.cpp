/*
 * Reuses the MHT archive comparison for RA outputs, changing only the row of the engine table.
 */
#include "mxdiff/engines/MxDiffRaFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffRaFileEngine::MxDiffRaFileEngine(const char* subFolder)
    : MxDiffMhtFileEngine(subFolder, MxDiffEngineDefinitions::ra) {}

MxDiffRaFileEngine::~MxDiffRaFileEngine() = default;
