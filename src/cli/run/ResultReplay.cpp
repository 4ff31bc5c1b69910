/*
 * Rebuilds a library result object from a ResultRecord and lets that object notify the listener
 * itself. Kinds without a library class give null and deliver nothing.
 */
#include "cli/run/ResultReplay.h"

#include <memory>

#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"

namespace mxcli {
namespace {

std::unique_ptr<MxDiffResult> resultOf(const ResultRecord& record) {
  const std::string& master = record.master;
  const std::string& actual = record.actual;
  switch (record.kind) {
    case ResultKind::Pass:
      return std::make_unique<MxDiffResultPass>(master, actual);
    case ResultKind::ContentsDiffer:
      return std::make_unique<MxDiffResultFailDiff>(master, actual, record.reason);
    case ResultKind::ContentsDifferNormalized:
      return std::make_unique<MxDiffResultFailDiffNormalized>(
          master, actual, nullptr, nullptr,
          record.excerpt ? static_cast<unsigned int>(record.excerpt->position) : 0);
    case ResultKind::MissingMaster:
      // The third argument names the missing file: the master here, the actual in the next case.
      return std::make_unique<MxDiffResultFailFileMissing>(master, actual, master);
    case ResultKind::MissingActual:
      return std::make_unique<MxDiffResultFailFileMissing>(master, actual, actual);
    case ResultKind::NotEquivalent:
      return std::make_unique<MxDiffResultFail>(master, actual, record.reason);
    case ResultKind::CouldNotCompare:
      return std::make_unique<MxDiffResultFailError>(master, actual, record.reason);
    case ResultKind::Error:
    // These four kinds fall through to the null return below.
    case ResultKind::NewOutput:
    case ResultKind::NoMasters:
    case ResultKind::NotRun:
      break;
  }
  return nullptr;
}

}  // namespace

void replayResult(const ResultRecord& record, MxDiffListener& listener) {
  // The result lives only for this call; null results are skipped.
  if (const std::unique_ptr<MxDiffResult> result = resultOf(record)) result->notifyListener(listener);
}

}  // namespace mxcli
