#pragma once

#include <string>
#include <vector>

#include "cli/NewOutputPolicy.h"
#include "cli/ResultRecord.h"

namespace mxcli {

/// A JUnit XML report as CI servers read it: one test suite per test file and
/// one test case per master, named "<format>: <master file name>"; a failing
/// master carries a <failure> with its kind and both paths, and an error of
/// the library an <error> with its message. An output that no master checks
/// is a test case of its own, failed or (under NewOutputPolicy::Warn) skipped;
/// a test without masters has one skipped test case, "no masters".
class JUnitReport {
 public:
  explicit JUnitReport(NewOutputPolicy newOutputs = NewOutputPolicy::Fail);

  void add(const TestOutcome& outcome);
  /// The whole document, UTF-8.
  std::string document() const;

 private:
  NewOutputPolicy m_newOutputs;
  std::vector<TestOutcome> m_outcomes;
};

}  // namespace mxcli
