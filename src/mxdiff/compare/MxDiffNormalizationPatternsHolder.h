#pragma once

#include "mxdiff/mxdiff_export.h"

/// Keeps the rules of MxDiffNormalizationPatterns alive: while any holder
/// lives, getPattern pointers stay valid (unless someone calls reset()
/// directly); when the last holder is destroyed, the catalogue is reset and
/// its rules freed. An engine that keeps catalogue pointers holds one as a
/// member. Holders are counted without a lock, like the catalogue itself.
class MXDIFF_API MxDiffNormalizationPatternsHolder {
 public:
  MxDiffNormalizationPatternsHolder();
  MxDiffNormalizationPatternsHolder(const MxDiffNormalizationPatternsHolder& other);
  MxDiffNormalizationPatternsHolder& operator=(const MxDiffNormalizationPatternsHolder& other);
  ~MxDiffNormalizationPatternsHolder();

  /// Number of holders alive in the process.
  static unsigned int getHolderCount();
};
