#pragma once

#include <set>

#include "mxdiff/mxdiff_export.h"

class MxDiffListener;
class MxTestInfo;

/// The listeners of a registry, each at most once, in ascending address order.
using MxDiffListenerSet = std::set<MxDiffListener*>;

/// Verifies the outputs of one format for one report under test.
class MXDIFF_API MxDiffEngine {
 public:
  MxDiffEngine();
  virtual ~MxDiffEngine();

  /// Compares every master of the report named by `testName` (a path) with its
  /// actual output and delivers one result per pair to every listener.
  /// `testInfo` may be null; it gives access to outputs held in memory.
  virtual void verifyOutput(const MxDiffListenerSet& listeners, const char* testName,
                            MxTestInfo* testInfo) = 0;
};
