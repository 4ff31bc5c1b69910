#pragma once

#include "mxdiff/engines/MxDiffConfiguredTextFileEngine.h"

/// CGS files, compared as cleansed text, always from disk: an output the test
/// context holds in memory is looked for on disk. Its folders are configured.
class MXDIFF_API MxDiffCgsFileEngine : public MxDiffConfiguredTextFileEngine {
 public:
  /// `outputDirectoryTypeName` must not be null. `masterSubDirectory` (folder
  /// of the masters below the masters folder) and `fileNameSuffix` (text of
  /// the master names between the report name and ".cgs", after "_") may be
  /// null or empty for none. All texts are copied.
  MxDiffCgsFileEngine(const char* subFolder, const char* outputDirectoryTypeName,
                      const char* masterSubDirectory, const char* fileNameSuffix);
  ~MxDiffCgsFileEngine() override;

  /// Verifies without the test context, so that outputs are read from disk.
  void verifyOutput(const MxDiffListenerSet& listeners, const char* testName, MxTestInfo* testInfo) override;
};
