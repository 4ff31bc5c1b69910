#pragma once

#include <vector>

#include "review/ResultRecord.h"

namespace mxcli {

/// A result with the test it belongs to.
struct TestResult {
  const TestOutcome* test;
  const ResultRecord* result;

  const ResultRecord* operator->() const { return result; }
};

/// Failures that are reviewed together: one, or several with the same change.
struct FailureGroup {
  std::vector<TestResult> members;
};

/// The results of `tests` that need review, in their order, those whose
/// diffs make the same change wherever it stands in one group.
std::vector<FailureGroup> groupFailures(const std::vector<TestOutcome>& tests);

}  // namespace mxcli
