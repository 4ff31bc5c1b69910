#pragma once

#include "mxdiff/engine/MxDiffListener.h"
#include "mxdiff/mxdiff_export.h"

class VOLTestHarness;

/// Reports every comparison result as one pass or fail check of a harness
/// script. A failure after normalization also writes the two file names and a
/// hex dump of the normalized texts from the first difference into the
/// harness log. The test driver derives from it and records the checks.
class MXDIFF_API MxDiffVolLog : public MxDiffListener {
 public:
  ~MxDiffVolLog() override;

  // Pass, fail and contents-differ results: "Contents are equivalent: <master> and <actual>".
  void comparisonNotification(const MxDiffResult& result) override;
  // "Master file is missing: <path>" or "Actual file is missing: <path>".
  void comparisonNotification(const MxDiffResultFailFileMissing& result) override;
  // A failed check, then the file names and a dump of the normalized texts
  // from the first difference (at most 128 bytes) under the harness's output lock.
  void comparisonNotification(const MxDiffResultFailDiffNormalized& result) override;
  using MxDiffListener::comparisonNotification;

  /// Records one check of the script; `description` is valid only during the call.
  virtual void logCheck(const char* description, bool passed) = 0;
  /// The harness that receives the details of a normalized failure; never null.
  virtual VOLTestHarness* getTestHarness() = 0;

 protected:
  MxDiffVolLog();
};
