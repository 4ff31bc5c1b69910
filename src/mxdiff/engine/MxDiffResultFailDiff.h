#pragma once

#include <string>

#include "mxdiff/engine/MxDiffResultFail.h"

/// The contents of master and actual output differ.
class MXDIFF_API MxDiffResultFailDiff : public MxDiffResultFail {
 public:
  MxDiffResultFailDiff(const std::string& masterName, const std::string& actualName);
  /// `reason` says in one line what differs, as a comparison tool told it.
  MxDiffResultFailDiff(const std::string& masterName, const std::string& actualName,
                       const std::string& reason);
  ~MxDiffResultFailDiff() override;

  void notifyListener(MxDiffListener& listener) const override;
};
