/*
 * A failure result with an optional one-line reason; the two-argument constructor leaves the
 * reason empty, and isPassed is false for this class and all its subclasses.
 */
#include "mxdiff/engine/MxDiffResultFail.h"

#include "mxdiff/engine/MxDiffListener.h"

MxDiffResultFail::MxDiffResultFail(const std::string& masterName, const std::string& actualName)
    : MxDiffResult(masterName, actualName) {}

MxDiffResultFail::MxDiffResultFail(const std::string& masterName, const std::string& actualName,
                                   const std::string& reason)
    : MxDiffResult(masterName, actualName), m_reason(reason) {}

MxDiffResultFail::~MxDiffResultFail() = default;

void MxDiffResultFail::notifyListener(MxDiffListener& listener) const {
  // Here *this has the static type MxDiffResultFail, which picks that overload; a subclass must
  // override notifyListener to reach its own overload.
  listener.comparisonNotification(*this);
}

bool MxDiffResultFail::isPassed() const { return false; }
