/*
 * Implements the passing result: it reports itself to a listener under its own type and always
 * answers isPassed() with true.
 */
#include "mxdiff/engine/MxDiffResultPass.h"

#include "mxdiff/engine/MxDiffListener.h"

MxDiffResultPass::MxDiffResultPass(const std::string& masterName, const std::string& actualName)
    : MxDiffResult(masterName, actualName) {}

MxDiffResultPass::~MxDiffResultPass() = default;

void MxDiffResultPass::notifyListener(MxDiffListener& listener) const {
  listener.comparisonNotification(*this);
}

bool MxDiffResultPass::isPassed() const { return true; }
