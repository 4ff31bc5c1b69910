/*
 * Ties the JSON engine to the json row: *.json under /JSON/, read only from disk.
 */
#include "mxdiff/engines/MxDiffJsonFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffJsonFileEngine::MxDiffJsonFileEngine(const char* subFolder)
    : MxDiffByteIdentityFileEngine(subFolder, MxDiffEngineDefinitions::json) {}

MxDiffJsonFileEngine::~MxDiffJsonFileEngine() = default;
