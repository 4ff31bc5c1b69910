#pragma once

#include <string>
#include <vector>

#include "cli/ResultRecord.h"

namespace mxcli {

/// A JUnit XML report as CI servers read it: one test suite per test file and
/// one test case per master, named "<format>: <master file name>"; a failing
/// master carries a <failure> with its kind and both paths, and an error of
/// the library an <error> with its message.
class JUnitReport {
 public:
  void add(const TestOutcome& outcome);
  /// The whole document, UTF-8.
  std::string document() const;

 private:
  std::vector<TestOutcome> m_outcomes;
};

}  // namespace mxcli
