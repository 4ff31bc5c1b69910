/*
 * Binds the MHT engine to the mht row. Through the protected constructor, a derived engine can
 * instead supply another row and keep the same text comparison.
 */
#include "mxdiff/engines/MxDiffMhtFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffMhtFileEngine::MxDiffMhtFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::mht) {}

MxDiffMhtFileEngine::MxDiffMhtFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition)
    : MxDiffDefinedTextFileEngine(subFolder, definition) {}

MxDiffMhtFileEngine::~MxDiffMhtFileEngine() = default;
