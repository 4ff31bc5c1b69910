/*
 * Builds the Viz engine as a defined text engine over the viz row of MxDiffEngineDefinitions.
 */
#include "mxdiff/engines/MxDiffVizFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffVizFileEngine::MxDiffVizFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::viz) {}

MxDiffVizFileEngine::~MxDiffVizFileEngine() = default;
