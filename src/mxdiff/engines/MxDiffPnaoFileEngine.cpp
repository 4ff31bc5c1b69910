/*
 * Binds the Prompt NAO row of the engine table to the cleansed-text comparison of its base class.
 */
#include "mxdiff/engines/MxDiffPnaoFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffPnaoFileEngine::MxDiffPnaoFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::promptNao) {}

MxDiffPnaoFileEngine::~MxDiffPnaoFileEngine() = default;
