/*
 * Builds the CSV engine from the csv row; its base class compares outputs by byte identity.
 */
#include "mxdiff/engines/MxDiffCsvFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffCsvFileEngine::MxDiffCsvFileEngine(const char* subFolder)
    : MxDiffByteIdentityFileEngine(subFolder, MxDiffEngineDefinitions::csv) {}

MxDiffCsvFileEngine::~MxDiffCsvFileEngine() = default;
