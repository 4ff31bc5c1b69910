/*
 * Implements the missing-file result. It derives from MxDiffResultFail directly rather than from
 * the diff kind, keeps which of the two files was absent, and announces itself to a listener by
 * its own type.
 */
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"

#include "mxdiff/engine/MxDiffListener.h"

MxDiffResultFailFileMissing::MxDiffResultFailFileMissing(const std::string& masterName,
                                                         const std::string& actualName,
                                                         const std::string& missingFile)
    : MxDiffResultFail(masterName, actualName), m_missingFile(missingFile) {}

MxDiffResultFailFileMissing::~MxDiffResultFailFileMissing() = default;

void MxDiffResultFailFileMissing::notifyListener(MxDiffListener& listener) const {
  listener.comparisonNotification(*this);
}
