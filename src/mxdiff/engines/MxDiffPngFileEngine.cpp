#include "mxdiff/engines/MxDiffPngFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffPngFileEngine::MxDiffPngFileEngine(const char* subFolder)
    : MxDiffPngFileEngine(subFolder, MxDiffEngineDefinitions::ownPng) {}

MxDiffPngFileEngine::MxDiffPngFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition)
    : MxDiffByteIdentityFileEngine(subFolder, definition) {}

MxDiffPngFileEngine::~MxDiffPngFileEngine() = default;
