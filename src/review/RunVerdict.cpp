/*
 * Counts a run's findings once and derives the verdict figures from them through the run policies.
 * add, addNotRun and addUnreadMasters accumulate the counts, and standingOf classifies a single
 * result. failures, notCounted and total split the counts so that each new output and unread
 * master falls under failures or notCounted, as the policy says, never both.
 */
#include "review/RunVerdict.h"

namespace mxcli {

bool canBeAccepted(ResultKind kind) {
  return kind == ResultKind::ContentsDiffer || kind == ResultKind::ContentsDifferNormalized ||
         kind == ResultKind::NewOutput;
}

RunVerdict::RunVerdict(RunPolicies policies) : m_policies(policies) {}

std::size_t RunVerdict::of(ResultKind kind) const {
  // find, not operator[], keeps this const and inserts no zero entry.
  const auto found = m_byKind.find(kind);
  return found == m_byKind.end() ? 0 : found->second;
}

Standing RunVerdict::standingOf(const ResultRecord& result) const {
  if (result.isPassed()) return Standing::Passed;
  if (result.kind == ResultKind::NoMasters || result.kind == ResultKind::NotRun) return Standing::Noted;
  if (result.isError()) return Standing::Error;
  // Under any policy but Fail, a new output is noted rather than failed.
  if (result.kind == ResultKind::NewOutput && !countsNewOutputs()) return Standing::Noted;
  return Standing::Failed;
}

Standing RunVerdict::standingOfUnreadMaster() const {
  return countsUnreadMasters() ? Standing::Failed : Standing::Noted;
}

void RunVerdict::add(const TestOutcome& outcome) {
  if (outcome.hasNoMasters()) ++m_byKind[ResultKind::NoMasters];
  for (const ResultRecord& result : outcome.results) {
    ++m_byKind[result.kind];
    // As read back from a run's JSON: a test without masters, a format not run.
    if (result.kind == ResultKind::NoMasters || result.kind == ResultKind::NotRun) continue;
    // m_results counts only compared results; contentFailures subtracts from it.
    ++m_results;
    if (result.isError()) ++m_errors;
  }
}

void RunVerdict::addNotRun(const std::vector<std::string>& formats) {
  ++m_testsNotRun;
  // A test not run counts once in m_testsNotRun and once per format under NotRun; with no formats,
  // only the test is counted.
  m_byKind[ResultKind::NotRun] += formats.size();
}

void RunVerdict::addUnreadMasters(std::size_t count) { m_unreadMasters += count; }

// For example, 10 results with 6 passes, 1 error and 2 new outputs leave 1 content failure.
std::size_t RunVerdict::contentFailures() const { return m_results - passed() - errors() - newOutputs(); }

std::size_t RunVerdict::failures() const {
  return contentFailures() + (countsNewOutputs() ? newOutputs() : 0) +
         (countsUnreadMasters() ? m_unreadMasters : 0);
}

std::size_t RunVerdict::notCounted() const {
  return of(ResultKind::NoMasters) + of(ResultKind::NotRun) + (countsNewOutputs() ? 0 : newOutputs()) +
         (countsUnreadMasters() ? 0 : m_unreadMasters);
}

std::size_t RunVerdict::total() const { return passed() + failures() + errors() + notCounted(); }

bool RunVerdict::countedNothing() const {
  // Unread masters are left out, so a run that found only those counts nothing.
  return passed() + contentFailures() + errors() + (countsNewOutputs() ? newOutputs() : 0) == 0;
}

}  // namespace mxcli
