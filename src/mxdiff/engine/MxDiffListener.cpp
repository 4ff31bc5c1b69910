/*
 * Gives each listener overload its default: cast the result to a base class and call that
 * overload. File-missing goes to Fail, then Result; normalized goes to FailDiff, then Fail, then
 * Result; error goes to FailDiff; pass goes to Result.
 */
#include "mxdiff/engine/MxDiffListener.h"

#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"

MxDiffListener::MxDiffListener() = default;

MxDiffListener::~MxDiffListener() = default;

void MxDiffListener::comparisonNotification(const MxDiffResultFailFileMissing& result) {
  // The call is virtual, so a listener that overrides only the Fail overload also receives
  // file-missing results.
  comparisonNotification(static_cast<const MxDiffResultFail&>(result));
}

void MxDiffListener::comparisonNotification(const MxDiffResultFailDiffNormalized& result) {
  comparisonNotification(static_cast<const MxDiffResultFailDiff&>(result));
}

void MxDiffListener::comparisonNotification(const MxDiffResultFailDiff& result) {
  comparisonNotification(static_cast<const MxDiffResultFail&>(result));
}

void MxDiffListener::comparisonNotification(const MxDiffResultFail& result) {
  comparisonNotification(static_cast<const MxDiffResult&>(result));
}

void MxDiffListener::comparisonNotification(const MxDiffResultPass& result) {
  comparisonNotification(static_cast<const MxDiffResult&>(result));
}

// Every default chain ends here, so a result nobody overrides for is ignored.
void MxDiffListener::comparisonNotification(const MxDiffResult& /*result*/) {}

void MxDiffListener::comparisonNotification(const MxDiffResultFailError& result) {
  // A listener that overrides only the FailDiff overload therefore also sees comparisons that
  // could not run.
  comparisonNotification(static_cast<const MxDiffResultFailDiff&>(result));
}
