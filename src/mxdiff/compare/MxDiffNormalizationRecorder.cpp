/*
 * Chains recorders per thread through m_previous: a new one becomes active and remembers the one
 * it displaced, which its destructor restores, so recorders on one thread must end in reverse
 * order of creation.
 */
#include "mxdiff/compare/MxDiffNormalizationRecorder.h"

#include <utility>

namespace {

thread_local MxDiffNormalizationRecorder* t_active = nullptr;

}  // namespace

MxDiffNormalizationRecorder::MxDiffNormalizationRecorder(bool countMatches)
    : m_countMatches(countMatches), m_previous(std::exchange(t_active, this)) {}

MxDiffNormalizationRecorder::~MxDiffNormalizationRecorder() { t_active = m_previous; }

std::vector<MxDiffNormalizationRecorder::Comparison> MxDiffNormalizationRecorder::take() {
  return std::exchange(m_comparisons, {});
}

MxDiffNormalizationRecorder* MxDiffNormalizationRecorder::active() { return t_active; }

void MxDiffNormalizationRecorder::record(Comparison comparison) {
  m_comparisons.push_back(std::move(comparison));
}
