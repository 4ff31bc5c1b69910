#pragma once

#include <string>
#include <vector>

#include "review/ResultRecord.h"
#include "review/RunVerdict.h"
#include "review/UnreadMasters.h"

namespace mxcli {

/// A JUnit XML report as CI servers read it: one test suite per test file and
/// one test case per master, named "<format>: <master file name>"; a failing
/// master carries a <failure> with its kind, its reason, where the first
/// difference lies (counted from 1) and both paths, and an error of the
/// library an <error> with its message. Each test case has the seconds its
/// comparison took, each suite the sum of those, the time its test started
/// (UTC), the host and the test file. Class names are the test's path below
/// the suite root that found it, so that a CI server keeps their history when
/// the suite lies in another folder. An output that no master checks
/// is a test case of its own, failed or (under NewOutputPolicy::Warn) skipped;
/// a test without masters has one skipped test case, "no masters". A test that
/// was not verified (the run was stopped first) has one <skipped> test case per format.
/// A master that no selected format reads is a test case of its test, named
/// after the formats that would read it, skipped or (under
/// UnreadMasterPolicy::Fail) failed.
class JUnitReport {
 public:
  /// `suiteRoots`: the test files and folders as the run was given them.
  explicit JUnitReport(NewOutputPolicy newOutputs = NewOutputPolicy::Fail,
                       std::vector<std::string> suiteRoots = {});

  /// Each failing test case links to the HTML report at the absolute path
  /// `page`, in the form of an attachment in its system-out.
  void linkTo(const std::string& page) { m_page = page; }

  void add(const TestOutcome& outcome);
  /// Adds `test`, not verified: one test case "<format>: not verified" per
  /// format, skipped with `why` as its message.
  void addNotVerified(const std::string& test, const std::vector<std::string>& formats,
                      const std::string& why);
  /// Adds the masters of the tests added that no selected format reads.
  void addUnread(const std::vector<UnreadMaster>& masters, UnreadMasterPolicy policy);
  /// The whole document, UTF-8.
  std::string document() const;

 private:
  struct Suite {
    TestOutcome outcome;                      // a verified test's results
    std::vector<std::string> skippedFormats;  // a test not verified: its formats
    std::string whySkipped;
  };

  std::string className(const std::string& test) const;

  RunPolicies m_policies;
  std::vector<std::string> m_suiteRoots;
  std::string m_hostname;
  std::string m_page;
  std::vector<Suite> m_suites;
  std::vector<UnreadMaster> m_unread;
};

}  // namespace mxcli
