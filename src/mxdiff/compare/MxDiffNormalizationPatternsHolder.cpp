/*
 * Counts live holders in one process-wide counter: every construction, copies included, adds one,
 * every destruction takes one away, and the destruction that brings the count to zero resets the
 * catalogue.
 */
#include "mxdiff/compare/MxDiffNormalizationPatternsHolder.h"

#include "mxdiff/compare/MxDiffNormalizationPatterns.h"

namespace {
unsigned int g_holderCount = 0;
}  // namespace

MxDiffNormalizationPatternsHolder::MxDiffNormalizationPatternsHolder() { ++g_holderCount; }

MxDiffNormalizationPatternsHolder::MxDiffNormalizationPatternsHolder(
    const MxDiffNormalizationPatternsHolder& /*other*/) {
  ++g_holderCount;
}

// Both objects hold already; the count does not change.
MxDiffNormalizationPatternsHolder& MxDiffNormalizationPatternsHolder::operator=(
    const MxDiffNormalizationPatternsHolder& /*other*/) = default;

MxDiffNormalizationPatternsHolder::~MxDiffNormalizationPatternsHolder() {
  try {
    // Exceptions from reset are swallowed so that none leaves the destructor.
    if (--g_holderCount == 0) MxDiffNormalizationPatterns::reset();
  } catch (...) {
  }
}

unsigned int MxDiffNormalizationPatternsHolder::getHolderCount() { return g_holderCount; }
