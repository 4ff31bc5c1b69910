#pragma once

#include "mxdiff/engine/MxDiffResultFail.h"

/// The contents of master and actual output differ.
class MXDIFF_API MxDiffResultFailDiff : public MxDiffResultFail {
 public:
  MxDiffResultFailDiff(const std::string& masterName, const std::string& actualName);
  ~MxDiffResultFailDiff() override;

  void notifyListener(MxDiffListener& listener) const override;
};
