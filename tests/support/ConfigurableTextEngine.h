#pragma once

#include <string>

#include "mxdiff/engines/MxDiffTextFileTypeEngine.h"

/// A text engine with output folder type "v5DebugTXT" and master pattern
/// "*.txt" whose patterns the test adds.
class ConfigurableTextEngine : public MxDiffTextFileTypeEngine {
 public:
  explicit ConfigurableTextEngine(const char* subFolder = nullptr) : MxDiffTextFileTypeEngine(subFolder) {}

  std::string getOutputDirectoryTypeName() const override { return "v5DebugTXT"; }
  std::string getMasterFileGlobExpression(const std::string& testName) const override {
    return getMasterFileDirectory(testName) + "/" + getReportName(testName) + "*.txt";
  }

  using MxDiffTextFileTypeEngine::addCleansingPattern;
  using MxDiffTextFileTypeEngine::addCleansingPatterns;
  using MxDiffTextFileTypeEngine::getCleansingPatterns;
};
