#include "review/RunVerdict.h"

#include <algorithm>

namespace mxcli {

bool canBeAccepted(ResultKind kind) {
  return kind == ResultKind::ContentsDiffer || kind == ResultKind::ContentsDifferNormalized ||
         kind == ResultKind::NewOutput;
}

std::size_t KindCounts::of(ResultKind kind) const {
  const auto found = m_ofKind.find(kind);
  return found == m_ofKind.end() ? 0 : found->second;
}

std::vector<std::pair<std::string, std::size_t>> KindCounts::byName() const {
  std::vector<std::pair<std::string, std::size_t>> counts;
  for (const std::string& name : everyKindName()) {
    const std::optional<ResultKind> kind = resultKindNamed(name);
    counts.emplace_back(name, kind ? of(*kind) : name == kNoMastersName ? m_noMasters : m_notRun);
  }
  return counts;
}

RunVerdict::RunVerdict(RunPolicies policies) : m_policies(policies) {}

Standing RunVerdict::standingOf(const ResultRecord& result) const {
  if (result.isPassed()) return Standing::Passed;
  if (result.isError()) return Standing::Error;
  if (result.kind == ResultKind::NewOutput && !countsNewOutputs()) return Standing::Noted;
  return Standing::Failed;
}

Standing RunVerdict::standingOfUnreadMaster() const {
  return countsUnreadMasters() ? Standing::Failed : Standing::Noted;
}

KindCounts& RunVerdict::ofFormat(const std::string& format) {
  const auto found = std::find_if(m_byFormat.begin(), m_byFormat.end(),
                                  [&format](const auto& counts) { return counts.first == format; });
  if (found != m_byFormat.end()) return found->second;
  return m_byFormat.emplace_back(format, KindCounts()).second;
}

void RunVerdict::add(const TestOutcome& outcome) {
  if (outcome.hasNoMasters()) m_byKind.addNoMasters();
  for (const ResultRecord& result : outcome.results) {
    m_byKind.add(result.kind);
    ofFormat(result.format).add(result.kind);
    ++m_results;
    if (result.isError()) ++m_errors;
  }
}

void RunVerdict::addNotRun(const std::vector<std::string>& formats) {
  ++m_testsNotRun;
  for (const std::string& format : formats) {
    m_byKind.addNotRun();
    ofFormat(format).addNotRun();
  }
}

void RunVerdict::addUnreadMasters(std::size_t count) { m_unreadMasters += count; }

std::size_t RunVerdict::contentFailures() const { return m_results - passed() - errors() - newOutputs(); }

std::size_t RunVerdict::failures() const {
  return contentFailures() + (countsNewOutputs() ? newOutputs() : 0) +
         (countsUnreadMasters() ? m_unreadMasters : 0);
}

std::size_t RunVerdict::notCounted() const {
  return m_byKind.noMasters() + m_byKind.notRun() + (countsNewOutputs() ? 0 : newOutputs()) +
         (countsUnreadMasters() ? 0 : m_unreadMasters);
}

std::size_t RunVerdict::total() const { return passed() + failures() + errors() + notCounted(); }

bool RunVerdict::countedNothing() const {
  return passed() + contentFailures() + errors() + (countsNewOutputs() ? newOutputs() : 0) == 0;
}

}  // namespace mxcli
