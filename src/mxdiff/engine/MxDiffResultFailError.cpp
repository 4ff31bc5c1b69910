/*
 * Builds the could-not-run result on the MxDiffResultFailDiff base by handing it the reason, and
 * dispatches itself to listeners under its own type.
 */
#include "mxdiff/engine/MxDiffResultFailError.h"

#include "mxdiff/engine/MxDiffListener.h"

MxDiffResultFailError::MxDiffResultFailError(const std::string& masterName, const std::string& actualName,
                                             const std::string& reason)
    : MxDiffResultFailDiff(masterName, actualName, reason) {}

MxDiffResultFailError::~MxDiffResultFailError() = default;

void MxDiffResultFailError::notifyListener(MxDiffListener& listener) const {
  listener.comparisonNotification(*this);
}
