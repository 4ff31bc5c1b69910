#pragma once

#include "mxdiff/engine/MxDiffResult.h"

/// Master and actual output are not equivalent.
class MXDIFF_API MxDiffResultFail : public MxDiffResult {
 public:
  MxDiffResultFail(const std::string& masterName, const std::string& actualName);
  ~MxDiffResultFail() override;

  void notifyListener(MxDiffListener& listener) const override;
  bool isPassed() const override;
};
