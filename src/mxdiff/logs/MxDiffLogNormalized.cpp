#include "mxdiff/logs/MxDiffLogNormalized.h"

#include <fstream>

#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/platform/KELGuard.h"

MxDiffLogNormalized::MxDiffLogNormalized() = default;

MxDiffLogNormalized::~MxDiffLogNormalized() = default;

void MxDiffLogNormalized::comparisonNotification(const MxDiffResultFailDiffNormalized& result) {
  KEL_GUARDED([&] {
    writeNormalizedFile(result.getActualName(), ".normalized_master", result.getNormalizedMaster());
    writeNormalizedFile(result.getActualName(), ".normalized_actual", result.getNormalizedActual());
  });
}

void MxDiffLogNormalized::writeNormalizedFile(const std::string& baseName, const char* suffix,
                                              const char* text) {
  std::ofstream file(baseName + suffix, std::ios::out | std::ios::trunc);
  if (text) file << text;
  file.close();
}
