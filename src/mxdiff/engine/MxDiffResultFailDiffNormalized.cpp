/*
 * A difference result that also owns the normalized texts of master and actual and the position
 * where they first differ.
 */
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"

#include "mxdiff/engine/MxDiffListener.h"

MxDiffResultFailDiffNormalized::MxDiffResultFailDiffNormalized(const std::string& masterName,
                                                               const std::string& actualName,
                                                               std::unique_ptr<char[]> normalizedMaster,
                                                               std::unique_ptr<char[]> normalizedActual,
                                                               unsigned int diffPosition)
    : MxDiffResultFailDiff(masterName, actualName),
      m_normalizedMaster(std::move(normalizedMaster)),
      m_normalizedActual(std::move(normalizedActual)),
      m_diffPosition(diffPosition) {}

MxDiffResultFailDiffNormalized::~MxDiffResultFailDiffNormalized() = default;

void MxDiffResultFailDiffNormalized::notifyListener(MxDiffListener& listener) const {
  // Selects the FailDiffNormalized overload, whose default hands the result on to the FailDiff
  // overload.
  listener.comparisonNotification(*this);
}
