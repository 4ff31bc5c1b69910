/*
 * Accepts the failures of a live run. add gathers the failing results test by test, judging each
 * master by its first one and counting those the patterns leave out. acceptAll then writes each
 * candidate's actual output over its master. Before writing, a candidate must pass the kind and
 * master rules, and its actual output must read as a regular file. Every refusal and success goes
 * through one AcceptTally, whose closing line names --accept-only.
 */
#include "cli/accept/MasterAcceptor.h"

#include <system_error>
#include <utility>

#include "cli/accept/AcceptRules.h"
#include "cli/accept/AcceptTally.h"
#include "mxdiff/platform/MxGlob.h"
#include "review/AtomicFile.h"
#include "review/ConsoleText.h"

namespace mxcli {
namespace {

/// The contents that would replace the master of `result`, or why it may not be accepted.
struct Replacement {
  std::string contents;
  std::string refusal;
};

// The checks run from cheapest to the one that reads a file: kind, then the master's place, then
// the actual output. A refused result never has its output read.
Replacement replacementFor(const ResultRecord& result) {
  Replacement replacement;
  replacement.refusal = refusalForKind(result);
  if (replacement.refusal.empty()) {
    // A new output has no master yet, so its place must be free, and its folder is made. Any other
    // master must be a regular file or absent.
    replacement.refusal = result.kind == ResultKind::NewOutput ? refusalForNewMaster(result.master)
                                                               : refusalForMaster(result.master);
  }
  if (!replacement.refusal.empty()) return replacement;
  try {
    replacement.contents = readRegularFile(result.actual);
  } catch (const NotARegularFile& failure) {
    // The exception's text completes the sentence that starts with "its actual output".
    replacement.refusal = "its actual output " + std::string(failure.what());
  } catch (const std::system_error& failure) {
    replacement.refusal = failure.what();
  }
  return replacement;
}

}  // namespace

MasterAcceptor::MasterAcceptor(std::vector<std::string> patterns, bool dryRun)
    : m_patterns(std::move(patterns)), m_dryRun(dryRun) {}

bool MasterAcceptor::isSelected(const std::string& master) const {
  if (m_patterns.empty()) return true;
  // Patterns match the path as the console shows it, the same text the tally prints.
  const std::string shown = shownOnConsole(master);
  for (const std::string& pattern : m_patterns) {
    if (MxGlob::matches(pattern, shown)) return true;
  }
  return false;
}

void MasterAcceptor::add(const TestOutcome& outcome) {
  for (const ResultRecord& result : outcome.results) {
    if (result.isPassed()) continue;
    // A library error names no master: it stands for the format's masters left unverified.
    if (result.kind != ResultKind::Error) {
      // The master is marked as seen before the selection test, so a later result for an
      // unselected master is neither a candidate nor counted again.
      if (!m_masters.insert(result.master).second) continue;
      if (!isSelected(result.master)) {
        ++m_unselected;
        continue;
      }
    }
    // Error results are kept every time, one per failing result, because they stand for a format
    // rather than a master.
    m_candidates.push_back({outcome.test, result});
  }
}

std::size_t MasterAcceptor::acceptAll(std::ostream& out, std::ostream& err) {
  AcceptTally tally(out, err, m_dryRun);
  for (const Candidate& candidate : m_candidates) {
    const ResultRecord& result = candidate.result;
    if (result.kind == ResultKind::Error) {
      tally.refused("the " + result.format + " masters of " + candidate.test,
                    "the library raised an error before all of them were verified");
      continue;
    }
    const Replacement replacement = replacementFor(result);
    if (!replacement.refusal.empty()) {
      tally.refused(result.master, replacement.refusal);
      continue;
    }
    try {
      // In a dry run nothing is written, yet the result is still counted as accepted.
      if (!m_dryRun) writeFileAtomically(result.master, replacement.contents);
      tally.accepted(result.master, result.actual, result.kind == ResultKind::NewOutput);
    } catch (const std::system_error& failure) {
      tally.refused(result.master, failure.what());
    }
  }
  tally.leftOut(m_unselected);
  tally.finish("--accept-only");
  // Counts only successes; refusals are reported but not counted in the result.
  return tally.acceptedCount();
}

}  // namespace mxcli
