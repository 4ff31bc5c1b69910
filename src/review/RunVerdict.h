#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "review/NewOutputPolicy.h"
#include "review/ResultRecord.h"

namespace mxcli {

/// What a run makes of the findings that are no comparison (--new-outputs, --unread-masters).
struct RunPolicies {
  NewOutputPolicy newOutputs = NewOutputPolicy::Fail;
  UnreadMasterPolicy unreadMasters = UnreadMasterPolicy::Warn;
};

/// How one result, or one unread master, counts in the verdict of its run.
enum class Standing {
  Passed,
  Failed,  ///< the contents differ, a file is missing, or a policy counts the finding as a failure
  Error,   ///< the comparison could not run, or the library stopped its format
  Noted    ///< shown, but counted neither way: a new output or an unread master the policy lets through
};

/// Whether --accept takes a result of `kind`: a difference in contents
/// replaces the master with the actual output, a new output becomes a new
/// master. Nothing else can be accepted, because nothing else says that the
/// actual output is right.
bool canBeAccepted(ResultKind kind);

/// The verdict of a run: what it found, counted once, and what the policies
/// make of it. The console's closing line, the JUnit and JSON reports and the
/// exit status all read it. A run fails when a result or an unread master
/// counts as a failure or an error; a pass, a test without masters, a test
/// not run and a finding the policies let through do not make it fail.
class RunVerdict {
 public:
  explicit RunVerdict(RunPolicies policies = {});

  const RunPolicies& policies() const { return m_policies; }
  Standing standingOf(const ResultRecord& result) const;
  Standing standingOfUnreadMaster() const;

  /// Counts every result of `outcome`, and the test when it has no masters.
  void add(const TestOutcome& outcome);
  /// Counts a test that was not verified: one result not run per format of `formats`.
  void addNotRun(const std::vector<std::string>& formats);
  /// Counts `count` masters that no selected format reads.
  void addUnreadMasters(std::size_t count);

  std::size_t passed() const { return of(ResultKind::Pass); }
  /// Results and unread masters counted as failures, errors aside.
  std::size_t failures() const;
  std::size_t errors() const { return m_errors; }
  /// Shown but counted neither way: tests without masters, formats not run,
  /// and the new outputs and unread masters that the policies let through.
  std::size_t notCounted() const;
  /// Everything counted: passed() + failures() + errors() + notCounted().
  std::size_t total() const;

  std::size_t newOutputs() const { return of(ResultKind::NewOutput); }
  std::size_t unreadMasters() const { return m_unreadMasters; }
  std::size_t testsNotRun() const { return m_testsNotRun; }

  /// Whether the run fails: some result or unread master is a failure or an error.
  bool failed() const { return failures() + errors() > 0; }
  /// Whether nothing but unread masters was counted for or against the run:
  /// no selected format found a master, and no new output counts as a failure.
  bool countedNothing() const;

  /// The results of each kind, tests without masters and formats not run included.
  const KindCounts& byKind() const { return m_byKind; }

 private:
  std::size_t of(ResultKind kind) const;
  /// Results of a master that failed: neither a pass, nor an error, nor a new output.
  std::size_t contentFailures() const;
  bool countsNewOutputs() const { return m_policies.newOutputs == NewOutputPolicy::Fail; }
  bool countsUnreadMasters() const { return m_policies.unreadMasters == UnreadMasterPolicy::Fail; }

  RunPolicies m_policies;
  KindCounts m_byKind;
  std::size_t m_results = 0;
  std::size_t m_errors = 0;
  std::size_t m_unreadMasters = 0;
  std::size_t m_testsNotRun = 0;
};

}  // namespace mxcli
