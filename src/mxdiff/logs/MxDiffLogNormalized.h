#pragma once

#include <string>
#include <vector>

#include "mxdiff/engine/MxDiffListener.h"

/// For every comparison that still differs after normalization, writes the two
/// normalized texts beside the actual output, as "<actual path>.normalized_master"
/// and "<actual path>.normalized_actual", so that a diff tool can show what was
/// compared. Earlier files of the same output are replaced; other results are ignored.
class MXDIFF_API MxDiffLogNormalized : public MxDiffListener {
 public:
  MxDiffLogNormalized();
  ~MxDiffLogNormalized() override;

  /// Why each text that could not be written since the last call failed, in
  /// order, one line each ("cannot write '<path>': <reason>"); clears the list.
  /// A caller that must know that every text was written asks after each
  /// verification.
  std::vector<std::string> takeFailures();

  using MxDiffListener::comparisonNotification;

  // Failed normalized comparisons: both texts, each byte for byte; a missing
  // text gives an empty file. Each file is written beside its path and then
  // renamed over it, so a link or another file planted there is replaced,
  // never written through. A file that cannot be written is left as it was
  // and recorded for takeFailures(); the other one is still written.
  void comparisonNotification(const MxDiffResultFailDiffNormalized& result) override;

 private:
  void writeNormalizedFile(const std::string& baseName, const char* suffix, const char* text);

  std::vector<std::string> m_failures;
};
