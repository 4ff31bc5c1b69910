#include "mxdiff/engines/MxDiffPngFileEngine.h"

MxDiffPngFileEngine::MxDiffPngFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition)
    : MxDiffByteIdentityFileEngine(subFolder, definition) {}

MxDiffPngFileEngine::~MxDiffPngFileEngine() = default;
