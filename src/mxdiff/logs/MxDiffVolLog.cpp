/*
 * Turns comparison results into pass or fail checks through the pure virtual logCheck, with a
 * description built from the file names. A normalized failure also writes detail lines and a byte
 * dump to the harness that getTestHarness returns. Every line goes out while the harness's output
 * lock is held.
 */
#include "mxdiff/logs/MxDiffVolLog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/harness/VOLTestHarness.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELDowncastSize.h"
#include "mxdiff/platform/KELThreadGuard.h"

namespace {

constexpr std::size_t kMaxDumpBytes = 128;

}  // namespace

MxDiffVolLog::MxDiffVolLog() = default;

MxDiffVolLog::~MxDiffVolLog() = default;

void MxDiffVolLog::comparisonNotification(const MxDiffResult& result) {
  const std::string description =
      "Contents are equivalent: " + result.getMasterName() + " and " + result.getActualName();
  // The result's own isPassed decides the check, so a pass and a plain failure share this one
  // description.
  logCheck(description.c_str(), result.isPassed());
}

void MxDiffVolLog::comparisonNotification(const MxDiffResultFailFileMissing& result) {
  // The side is chosen by comparing the missing path with the master name: if they are equal it
  // reads "Master", in every other case "Actual".
  const char* side = result.getMissingFile() == result.getMasterName() ? "Master" : "Actual";
  const std::string description = std::string(side) + " file is missing: " + result.getMissingFile();
  logCheck(description.c_str(), false);
}

void MxDiffVolLog::comparisonNotification(const MxDiffResultFailDiffNormalized& result) {
  const std::string description =
      "Normalized contents are equivalent: " + result.getMasterName() + " and " + result.getActualName();
  logCheck(description.c_str(), false);

  VOLTestHarness* harness = getTestHarness();
  KEL_ASSERT(harness);
  // The guard holds the lock until the function returns, so the name lines, the dump and the
  // closing newline stay together in the harness output.
  KELThreadGuard outputLock(harness->getOutputLock());
  harness->log(">>  FAILED: Check File: ", VOLTestHarness::kLevelMinimal);
  harness->log(result.getMasterName().c_str(), VOLTestHarness::kLevelMinimal);
  harness->log(" and ", VOLTestHarness::kLevelMinimal);
  harness->log(result.getActualName().c_str(), VOLTestHarness::kLevelMinimal);
  harness->log("\n", VOLTestHarness::kLevelMinimal);

  const char* masterBuffer = result.getNormalizedMaster();
  const char* actualBuffer = result.getNormalizedActual();
  KEL_ASSERT(masterBuffer);
  KEL_ASSERT(actualBuffer);
  // Both normalized texts must be NUL-terminated, since strlen measures them; the dump stays
  // within the shorter one.
  const std::size_t shorterLength = std::min(std::strlen(masterBuffer), std::strlen(actualBuffer));
  // A position at or past the end of the shorter text leaves nothing to show;
  // the texts are then addressed at their end, never beyond it.
  const std::size_t start = std::min<std::size_t>(result.getDiffPosition(), shorterLength);
  // Example: shorter length 300 and difference at 250 give start 250 and count min(50, 128) = 50;
  // a difference at 10 gives count 128; a difference at 400 gives start 300 and count 0.
  const std::uint32_t count =
      KELDowncastSize::uint32(std::min(shorterLength - start, kMaxDumpBytes), __FILE__, __LINE__);
  // The reported position is the one from the result, not the clamped start, and it must fit in 32
  // bits or KELDowncastSize throws.
  const std::uint32_t position = KELDowncastSize::uint32(result.getDiffPosition(), __FILE__, __LINE__);
  harness->dumpByteDifferences(actualBuffer + start, masterBuffer + start, count, position);
  harness->log("\n", VOLTestHarness::kLevelNormal);
}
