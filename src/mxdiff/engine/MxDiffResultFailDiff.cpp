/*
 * A content-difference failure: its constructors forward to MxDiffResultFail, and notifyListener
 * selects the FailDiff listener overload.
 */
#include "mxdiff/engine/MxDiffResultFailDiff.h"

#include "mxdiff/engine/MxDiffListener.h"

MxDiffResultFailDiff::MxDiffResultFailDiff(const std::string& masterName, const std::string& actualName)
    : MxDiffResultFail(masterName, actualName) {}

MxDiffResultFailDiff::MxDiffResultFailDiff(const std::string& masterName, const std::string& actualName,
                                           const std::string& reason)
    : MxDiffResultFail(masterName, actualName, reason) {}

MxDiffResultFailDiff::~MxDiffResultFailDiff() = default;

void MxDiffResultFailDiff::notifyListener(MxDiffListener& listener) const {
  // Needed because the inherited version would pass *this as MxDiffResultFail and bypass the
  // FailDiff overload.
  listener.comparisonNotification(*this);
}
