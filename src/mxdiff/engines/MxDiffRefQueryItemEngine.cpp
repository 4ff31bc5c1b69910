/*
 * Binds the reference query item row of the engine table to the cleansed-text comparison of its
 * base class.
 */
#include "mxdiff/engines/MxDiffRefQueryItemEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffRefQueryItemEngine::MxDiffRefQueryItemEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::refQueryItem) {}

MxDiffRefQueryItemEngine::~MxDiffRefQueryItemEngine() = default;
