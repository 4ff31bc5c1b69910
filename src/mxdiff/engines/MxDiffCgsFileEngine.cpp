/*
 * Configures a CGS text engine with the ".cgs" extension and the cgsPatterns cleansing list, and
 * makes each verification ignore the test context.
 */
#include "mxdiff/engines/MxDiffCgsFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffCgsFileEngine::MxDiffCgsFileEngine(const char* subFolder, const char* outputDirectoryTypeName,
                                         const char* masterSubDirectory, const char* fileNameSuffix)
    : MxDiffConfiguredTextFileEngine(subFolder, outputDirectoryTypeName, masterSubDirectory, fileNameSuffix,
                                     ".cgs", MxDiffEngineDefinitions::cgsPatterns) {}

MxDiffCgsFileEngine::~MxDiffCgsFileEngine() = default;

void MxDiffCgsFileEngine::verifyOutput(const MxDiffListenerSet& listeners, const char* testName,
                                       MxTestInfo* /*testInfo*/) {
  // Passing nullptr instead of testInfo means no in-memory output is offered, so each output is
  // read from disk.
  MxDiffConfiguredTextFileEngine::verifyOutput(listeners, testName, nullptr);
}
