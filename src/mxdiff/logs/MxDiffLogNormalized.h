#pragma once

#include <string>

#include "mxdiff/engine/MxDiffListener.h"

/// For every comparison that still differs after normalization, writes the two
/// normalized texts beside the actual output, as "<actual path>.normalized_master"
/// and "<actual path>.normalized_actual", so that a diff tool can show what was
/// compared. Earlier files of the same output are replaced; other results are ignored.
class MXDIFF_API MxDiffLogNormalized : public MxDiffListener {
 public:
  MxDiffLogNormalized();
  ~MxDiffLogNormalized() override;

  using MxDiffListener::comparisonNotification;

  // Failed normalized comparisons: both texts, each byte for byte; a missing
  // text gives an empty file. A file that cannot be created is skipped silently.
  void comparisonNotification(const MxDiffResultFailDiffNormalized& result) override;

 private:
  static void writeNormalizedFile(const std::string& baseName, const char* suffix, const char* text);
};
