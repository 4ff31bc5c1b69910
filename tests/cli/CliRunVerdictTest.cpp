// The verdict of a run: mixes of results, tests without masters, tests not run
// and unread masters under each policy give the counts every writer prints and
// the exit status; how each result stands; which kinds --accept takes; and the
// counts by kind and format in the order the JSON report lists them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "review/ResultRecord.h"
#include "review/RunVerdict.h"

using mxcli::canBeAccepted;
using mxcli::KindCounts;
using mxcli::NewOutputPolicy;
using mxcli::ResultKind;
using mxcli::ResultRecord;
using mxcli::RunPolicies;
using mxcli::RunVerdict;
using mxcli::Standing;
using mxcli::TestOutcome;
using mxcli::UnreadMasterPolicy;

namespace {

// kStrict fails both new outputs and unread masters, kByDefault fails new outputs and only warns
// on unread masters, kLenient warns on both, kIgnoring ignores both.
constexpr RunPolicies kStrict{NewOutputPolicy::Fail, UnreadMasterPolicy::Fail};
constexpr RunPolicies kByDefault{NewOutputPolicy::Fail, UnreadMasterPolicy::Warn};
constexpr RunPolicies kLenient{NewOutputPolicy::Warn, UnreadMasterPolicy::Warn};
constexpr RunPolicies kIgnoring{NewOutputPolicy::Ignore, UnreadMasterPolicy::Ignore};

// Paths come from the kind's name, so results of different kinds have different master and actual
// paths while repeats of one kind share them; the format is "html" unless given.
ResultRecord resultOf(ResultKind kind, const std::string& format = "html") {
  ResultRecord result;
  result.format = format;
  result.kind = kind;
  result.master = "suite/a/Masters/" + std::string(mxcli::nameOf(kind));
  result.actual = "out/" + std::string(mxcli::nameOf(kind));
  return result;
}

/// What a run found: the results of one test (a test without masters when
/// there are none but new outputs), a test not run in `notRunFormats` when
/// there are any, and `unread` masters that no selected format reads.
struct Findings {
  std::vector<ResultKind> results;
  std::vector<std::string> notRunFormats{};
  std::size_t unread = 0;

  /// How many findings a writer lists: each result, a test without masters,
  /// each format not run and each unread master.
  std::size_t count() const {
    // all_of on an empty list is true, so no results at all also counts as a test without masters.
    // For example {NewOutput, NewOutput} gives 1 + 2 = 3, and no results with 3 unread masters
    // give 1 + 0 + 0 + 3 = 4.
    const bool noMasters = std::all_of(results.begin(), results.end(),
                                       [](ResultKind kind) { return kind == ResultKind::NewOutput; });
    return (noMasters ? 1 : 0) + results.size() + notRunFormats.size() + unread;
  }
};

RunVerdict verdictOf(const Findings& findings, RunPolicies policies) {
  RunVerdict verdict(policies);
  TestOutcome outcome{"suite/a/Report.spec", {}, std::nullopt};
  for (const ResultKind kind : findings.results) outcome.results.push_back(resultOf(kind));
  verdict.add(outcome);
  // addNotRun is called only with a non-empty list, so Findings without formats adds no test not
  // run.
  if (!findings.notRunFormats.empty()) verdict.addNotRun(findings.notRunFormats);
  // Called even with zero, which must leave the counts unchanged.
  verdict.addUnreadMasters(findings.unread);
  return verdict;
}

// One row of the table; in every row passed, failures, errors and notCounted add up to
// findings.count(), the total the test expects.
struct VerdictCase {
  const char* name;
  Findings findings;
  RunPolicies policies;
  std::size_t passed;
  std::size_t failures;
  std::size_t errors;
  std::size_t notCounted;
  bool failed;          ///< the exit status says some failed
  bool countedNothing;  ///< "no masters found for the selected formats"
};

const std::vector<ResultKind> kContentFailures = {
    ResultKind::ContentsDiffer, ResultKind::ContentsDifferNormalized, ResultKind::MissingMaster,
    ResultKind::MissingActual, ResultKind::NotEquivalent};

// Traced for "everything at once, strictly": Pass gives passed 1; ContentsDiffer, the failing
// NewOutput and the one unread master give failures 3; Error gives errors 1; the not-run "pdf"
// gives notCounted 1, total 6. Leniently the new output and the unread master move to notCounted:
// failures 1, notCounted 3, total still 6.
const VerdictCase kVerdictCases[] = {
    {"every master passed", {{ResultKind::Pass, ResultKind::Pass}}, kStrict, 2, 0, 0, 0, false, false},
    {"each kind of failed comparison fails", {kContentFailures}, kLenient, 0, 5, 0, 0, true, false},
    {"an error is no failure, and fails the run",
     {{ResultKind::Pass, ResultKind::CouldNotCompare, ResultKind::Error}},
     kLenient,
     1,
     0,
     2,
     0,
     true,
     false},
    {"a new output fails by default",
     {{ResultKind::Pass, ResultKind::NewOutput}},
     kByDefault,
     1,
     1,
     0,
     0,
     true,
     false},
    {"a new output under warn is only noted",
     {{ResultKind::Pass, ResultKind::NewOutput}},
     kLenient,
     1,
     0,
     0,
     1,
     false,
     false},
    // A test whose outputs no master checks is also a test without masters.
    {"a new output found under ignore is only noted",
     {{ResultKind::NewOutput}},
     kIgnoring,
     0,
     0,
     0,
     2,
     false,
     true},
    {"only new outputs under warn compared nothing",
     {{ResultKind::NewOutput, ResultKind::NewOutput}},
     kLenient,
     0,
     0,
     0,
     3,
     false,
     true},
    {"only new outputs that fail count", {{ResultKind::NewOutput}}, kByDefault, 0, 1, 0, 1, true, false},
    {"unread masters are noted by default",
     {{ResultKind::Pass}, {}, 2},
     kByDefault,
     1,
     0,
     0,
     2,
     false,
     false},
    {"unread masters fail under fail", {{ResultKind::Pass}, {}, 2}, kStrict, 1, 2, 0, 0, true, false},
    {"unread masters alone fail, yet nothing was compared", {{}, {}, 3}, kStrict, 0, 3, 0, 1, true, true},
    {"a test without masters passes and compares nothing", {}, kStrict, 0, 0, 0, 1, false, true},
    {"formats not run are counted neither way",
     {{ResultKind::Pass}, {"html", "csv"}},
     kStrict,
     1,
     0,
     0,
     2,
     false,
     false},
    {"everything at once, strictly",
     {{ResultKind::Pass, ResultKind::ContentsDiffer, ResultKind::Error, ResultKind::NewOutput}, {"pdf"}, 1},
     kStrict,
     1,
     3,
     1,
     1,
     true,
     false},
    {"everything at once, leniently",
     {{ResultKind::Pass, ResultKind::ContentsDiffer, ResultKind::Error, ResultKind::NewOutput}, {"pdf"}, 1},
     kLenient,
     1,
     1,
     1,
     3,
     true,
     false},
};

// SCOPED_TRACE names the row in any failure, since every row runs in one loop.
TEST(CliRunVerdict, MixesOfFindingsUnderEachPolicyGiveTheCountsAndTheExitStatus) {
  for (const VerdictCase& row : kVerdictCases) {
    SCOPED_TRACE(row.name);
    const RunVerdict verdict = verdictOf(row.findings, row.policies);

    EXPECT_EQ(verdict.passed(), row.passed);
    EXPECT_EQ(verdict.failures(), row.failures);
    EXPECT_EQ(verdict.errors(), row.errors);
    EXPECT_EQ(verdict.notCounted(), row.notCounted);
    // Every finding is counted once, whatever the policies make of it.
    EXPECT_EQ(verdict.total(), row.findings.count());
    EXPECT_EQ(verdict.failed(), row.failed);
    EXPECT_EQ(verdict.countedNothing(), row.countedNothing);
    EXPECT_EQ(verdict.unreadMasters(), row.findings.unread);
  }
}

// Two columns, because only NewOutput stands differently under the two policies used; the
// unread-master checks below cover the other policy.
TEST(CliRunVerdict, EachResultStandsByItsKindAndThePolicyForNewOutputs) {
  const struct {
    ResultKind kind;
    Standing byDefault;
    Standing underWarn;
  } rows[] = {
      {ResultKind::Pass, Standing::Passed, Standing::Passed},
      {ResultKind::ContentsDiffer, Standing::Failed, Standing::Failed},
      {ResultKind::ContentsDifferNormalized, Standing::Failed, Standing::Failed},
      {ResultKind::MissingMaster, Standing::Failed, Standing::Failed},
      {ResultKind::MissingActual, Standing::Failed, Standing::Failed},
      {ResultKind::NotEquivalent, Standing::Failed, Standing::Failed},
      {ResultKind::CouldNotCompare, Standing::Error, Standing::Error},
      {ResultKind::Error, Standing::Error, Standing::Error},
      {ResultKind::NewOutput, Standing::Failed, Standing::Noted},
      // As results read back from a run's JSON: shown, never counted for or against the run.
      {ResultKind::NoMasters, Standing::Noted, Standing::Noted},
      {ResultKind::NotRun, Standing::Noted, Standing::Noted},
  };
  // Only the number of rows is checked against everyResultKind(), so a new kind without a row
  // stops the test here before any row runs.
  ASSERT_EQ(std::size(rows), mxcli::everyResultKind().size()) << "a kind without a row";
  for (const auto& row : rows) {
    SCOPED_TRACE(mxcli::nameOf(row.kind));
    EXPECT_EQ(RunVerdict(kByDefault).standingOf(resultOf(row.kind)), row.byDefault);
    EXPECT_EQ(RunVerdict(kLenient).standingOf(resultOf(row.kind)), row.underWarn);
  }
  // An unread master follows only UnreadMasterPolicy: Fail gives Failed, while Warn and Ignore
  // both give Noted.
  EXPECT_EQ(RunVerdict(kStrict).standingOfUnreadMaster(), Standing::Failed);
  EXPECT_EQ(RunVerdict(kByDefault).standingOfUnreadMaster(), Standing::Noted);
  EXPECT_EQ(RunVerdict(kIgnoring).standingOfUnreadMaster(), Standing::Noted);
}

TEST(CliRunVerdict, OnlyADifferenceInContentsOrANewOutputCanBeAccepted) {
  const struct {
    ResultKind kind;
    bool acceptable;
  } rows[] = {
      {ResultKind::Pass, false},
      {ResultKind::ContentsDiffer, true},
      {ResultKind::ContentsDifferNormalized, true},
      {ResultKind::MissingMaster, false},  // nothing was compared
      {ResultKind::MissingActual, false},
      {ResultKind::NotEquivalent, false},
      {ResultKind::CouldNotCompare, false},
      {ResultKind::Error, false},
      {ResultKind::NewOutput, true},
      {ResultKind::NoMasters, false},
      {ResultKind::NotRun, false},
  };
  // As above: a kind added without a row stops the test here.
  ASSERT_EQ(std::size(rows), mxcli::everyResultKind().size()) << "a kind without a row";
  for (const auto& row : rows) {
    SCOPED_TRACE(mxcli::nameOf(row.kind));
    EXPECT_EQ(canBeAccepted(row.kind), row.acceptable);
  }
}

// Counts depend on kind only: the two Pass results count together although both are pdf and the
// failure is html.
TEST(CliRunVerdict, CountsEveryResultByKindWithTestsWithoutMastersAndFormatsNotRun) {
  RunVerdict verdict;
  verdict.add({"a.spec",
               {resultOf(ResultKind::Pass, "pdf"), resultOf(ResultKind::ContentsDiffer, "html"),
                resultOf(ResultKind::Pass, "pdf")},
               std::nullopt});
  // A test with no results is counted as one NoMasters.
  verdict.add({"b.spec", {}, std::nullopt});
  // The two formats count as two NotRun results but, as testsNotRun shows, as one test not run.
  verdict.addNotRun({"csv", "html"});

  EXPECT_EQ(verdict.byKind(), (KindCounts{{ResultKind::Pass, 2},
                                          {ResultKind::ContentsDiffer, 1},
                                          {ResultKind::NoMasters, 1},
                                          {ResultKind::NotRun, 2}}));
  EXPECT_EQ(verdict.testsNotRun(), 1U);
}

TEST(CliRunVerdict, EveryKindNameIsReadBack) {
  for (const ResultKind kind : mxcli::everyResultKind()) {
    SCOPED_TRACE(mxcli::nameOf(kind));
    EXPECT_EQ(mxcli::resultKindNamed(mxcli::nameOf(kind)), kind);
  }
  // A name no kind has gives std::nullopt rather than any kind.
  EXPECT_EQ(mxcli::resultKindNamed("later-kind"), std::nullopt);
}

}  // namespace
