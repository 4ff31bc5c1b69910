/*
 * Declares the result for an equivalent master and actual pair, which dispatches to listeners by
 * its own type and overrides isPassed().
 */
#pragma once

#include "mxdiff/engine/MxDiffResult.h"

/// Master and actual output are equivalent.
class MXDIFF_API MxDiffResultPass : public MxDiffResult {
 public:
  MxDiffResultPass(const std::string& masterName, const std::string& actualName);
  ~MxDiffResultPass() override;

  void notifyListener(MxDiffListener& listener) const override;
  bool isPassed() const override;
};
