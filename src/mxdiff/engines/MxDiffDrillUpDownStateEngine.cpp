/*
 * Ties the drill up/down state engine to its row: compared from memory or disk after the
 * COORDS_ATTRIBUTE rule.
 */
#include "mxdiff/engines/MxDiffDrillUpDownStateEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffDrillUpDownStateEngine::MxDiffDrillUpDownStateEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::drillUpDownState) {}

MxDiffDrillUpDownStateEngine::~MxDiffDrillUpDownStateEngine() = default;
