/*
 * Routes each comparison result through a chain of virtual handlers, where each handler falls back
 * to the handler of the next more general result. A missing file and a difference both end in
 * onFail, a normalized difference and an error both pass through onDiffers, and onFail and onPass
 * both end at onResult, which does nothing. Each comparisonNotification overload enters the chain
 * at the handler for its own result class, so a subclass overrides only the level it cares about.
 */
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/listener.h"

namespace mxdiff {

ListenerBase::ListenerBase() = default;

ListenerBase::~ListenerBase() = default;

void ListenerBase::onPass(const MxDiffResultPass& result) { onResult(result); }

void ListenerBase::onMissing(const MxDiffResultFailFileMissing& result) { onFail(result); }

void ListenerBase::onDiffersAfterNormalization(const MxDiffResultFailDiffNormalized& result) {
  onDiffers(result);
}

// An error goes to onDiffers rather than straight to onFail, so a listener that overrides
// onDiffers also sees errors.
void ListenerBase::onError(const MxDiffResultFailError& result) { onDiffers(result); }

void ListenerBase::onDiffers(const MxDiffResultFailDiff& result) { onFail(result); }

void ListenerBase::onFail(const MxDiffResultFail& result) { onResult(result); }

// The end of every chain; by default a result is ignored.
void ListenerBase::onResult(const MxDiffResult& /*result*/) {}

void ListenerBase::comparisonNotification(const MxDiffResultFailFileMissing& result) { onMissing(result); }

void ListenerBase::comparisonNotification(const MxDiffResultFailDiffNormalized& result) {
  onDiffersAfterNormalization(result);
}

void ListenerBase::comparisonNotification(const MxDiffResultFailDiff& result) { onDiffers(result); }

void ListenerBase::comparisonNotification(const MxDiffResultFail& result) { onFail(result); }

void ListenerBase::comparisonNotification(const MxDiffResultPass& result) { onPass(result); }

void ListenerBase::comparisonNotification(const MxDiffResult& result) { onResult(result); }

void ListenerBase::comparisonNotification(const MxDiffResultFailError& result) { onError(result); }

}  // namespace mxdiff
