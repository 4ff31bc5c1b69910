#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"

/// A file engine with output folder type "v5DebugNAO" and master pattern
/// "*.nao" whose comparison the test chooses (byte identity by default). It
/// records every performDiff call and opens the protected layout and driver
/// operations to tests.
class FakeFileEngine : public MxDiffFileEngine {
 public:
  using Comparison = std::function<std::unique_ptr<MxDiffResult>(
      const std::string& masterFile, const std::string& actualFile, std::stringstream* actualStream)>;

  explicit FakeFileEngine(const char* subFolder = nullptr);

  std::string getOutputDirectoryTypeName() const override;
  std::string getMasterFileGlobExpression(const std::string& testName) const override;
  std::unique_ptr<MxDiffResult> performDiff(const std::string& masterFile, const std::string& actualFile,
                                            std::stringstream* actualStream) override;

  using MxDiffFileEngine::areFilesIdentical;
  using MxDiffFileEngine::doesFileExist;
  using MxDiffFileEngine::getActualFile;
  using MxDiffFileEngine::getMasterAndOutputFoldersSuffix;
  using MxDiffFileEngine::getMasterFileDirectory;
  using MxDiffFileEngine::getOutputDirectory;
  using MxDiffFileEngine::getReportName;
  using MxDiffFileEngine::notifyListeners;

  /// The base class's own glob body (pattern "*.pdf").
  std::string getBaseGlobExpression(const std::string& testName) const;

  /// Used by performDiff; byte identity (areFilesIdentical) until a test replaces it.
  Comparison comparison;
  /// One entry per performDiff call: "master -> actual" plus " (memory)" when a stream was given.
  std::vector<std::string> diffCalls;
};

/// A contents-differ result that counts its live instances, to show that
/// results are destroyed.
class LiveCountingResult : public MxDiffResultFailDiff {
 public:
  LiveCountingResult(const std::string& masterName, const std::string& actualName);
  ~LiveCountingResult() override;

  static int live;
};
