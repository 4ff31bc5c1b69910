/*
 * Writes both normalized texts of each differing normalized comparison through KELFileReplacement,
 * and collects a description of each failed write until takeFailures() hands them over.
 */
#include "mxdiff/logs/MxDiffLogNormalized.h"

#include <cstring>
#include <utility>

#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/platform/KELFileReplacement.h"
#include "mxdiff/platform/KELGuard.h"

MxDiffLogNormalized::MxDiffLogNormalized() = default;

MxDiffLogNormalized::~MxDiffLogNormalized() = default;

// std::exchange returns the list and leaves an empty one in a single step.
std::vector<std::string> MxDiffLogNormalized::takeFailures() { return std::exchange(m_failures, {}); }

void MxDiffLogNormalized::comparisonNotification(const MxDiffResultFailDiffNormalized& result) {
  KEL_GUARDED([&] {
    writeNormalizedFile(result.getActualName(), ".normalized_master", result.getNormalizedMaster());
    writeNormalizedFile(result.getActualName(), ".normalized_actual", result.getNormalizedActual());
  });
}

void MxDiffLogNormalized::writeNormalizedFile(const std::string& baseName, const char* suffix,
                                              const char* text) {
  const std::string path = baseName + suffix;
  // A null text becomes a write of length 0, and a nonzero code is an error.
  const int error = KELFileReplacement::write(path, text ? text : "", text ? std::strlen(text) : 0);
  if (error != 0) m_failures.push_back(KELFileReplacement::describeFailure(path, error));
}
