/*
 * Turns each result kind into the phrase that reports show for it, and tells whether a test
 * outcome holds only outputs that no master checks.
 */
#include "cli/ResultRecord.h"

#include <algorithm>

namespace mxcli {

const char* describe(ResultKind kind) {
  switch (kind) {
    case ResultKind::Pass:
      return "passed";
    case ResultKind::ContentsDiffer:
      return "contents differ";
    case ResultKind::ContentsDifferNormalized:
      return "contents differ after normalization";
    case ResultKind::MissingMaster:
      return "missing master";
    case ResultKind::MissingActual:
      return "missing actual";
    case ResultKind::NotEquivalent:
      return "not equivalent";
    case ResultKind::CouldNotCompare:
      return "could not compare";
    case ResultKind::Error:
      return "error";
    case ResultKind::NewOutput:
      return "no master";
  }
  // Reached only for a value outside the named kinds, since every named case returns above.
  return "unknown";
}

// True also for an outcome with no results, as all_of holds on an empty range.
bool TestOutcome::hasNoMasters() const {
  return std::all_of(results.begin(), results.end(),
                     [](const ResultRecord& result) { return result.kind == ResultKind::NewOutput; });
}

}  // namespace mxcli
