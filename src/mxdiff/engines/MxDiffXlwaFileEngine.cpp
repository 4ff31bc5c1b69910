/*
 * Builds the web-archive engine as a defined text engine over the xlwa row of
 * MxDiffEngineDefinitions.
 */
#include "mxdiff/engines/MxDiffXlwaFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffXlwaFileEngine::MxDiffXlwaFileEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::xlwa) {}

MxDiffXlwaFileEngine::~MxDiffXlwaFileEngine() = default;
