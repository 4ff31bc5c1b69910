/*
 * A test file engine that supplies its output folder type and master glob itself, logs each
 * comparison call and hands it to a replaceable function. Beside it is a result type that counts
 * its live instances, so a test can check that results were destroyed.
 */
#include "support/FakeFileEngine.h"

#include "mxdiff/engine/MxDiffResultFailDiff.h"

FakeFileEngine::FakeFileEngine(const char* subFolder)
    : MxDiffFileEngine(subFolder), comparison(&MxDiffFileEngine::areFilesIdentical) {}

std::string FakeFileEngine::getOutputDirectoryTypeName() const { return "v5DebugNAO"; }

std::string FakeFileEngine::getMasterFileGlobExpression(const std::string& testName) const {
  return getMasterFileDirectory(testName) + "/" + getReportName(testName) + "*.nao";
}

std::unique_ptr<MxDiffResult> FakeFileEngine::performDiff(const std::string& masterFile,
                                                          const std::string& actualFile,
                                                          std::stringstream* actualStream) {
  // The call is logged before the comparison runs, so it is in diffCalls even when the comparison
  // throws.
  diffCalls.push_back(masterFile + " -> " + actualFile + (actualStream ? " (memory)" : ""));
  return comparison(masterFile, actualFile, actualStream);
}

std::string FakeFileEngine::getBaseGlobExpression(const std::string& testName) const {
  return MxDiffFileEngine::getMasterFileGlobExpression(testName);
}

// Raised by one in each constructor and lowered by one in the destructor. It is back to zero once
// every instance is gone.
int LiveCountingResult::live = 0;

LiveCountingResult::LiveCountingResult(const std::string& masterName, const std::string& actualName)
    : MxDiffResultFailDiff(masterName, actualName) {
  ++live;
}

LiveCountingResult::~LiveCountingResult() { --live; }
