#pragma once

#include <string>

#include "mxdiff/engine/MxDiffResult.h"

/// Master and actual output are not equivalent.
class MXDIFF_API MxDiffResultFail : public MxDiffResult {
 public:
  MxDiffResultFail(const std::string& masterName, const std::string& actualName);
  /// `reason` says in one line why the two are not equivalent.
  MxDiffResultFail(const std::string& masterName, const std::string& actualName, const std::string& reason);
  ~MxDiffResultFail() override;

  void notifyListener(MxDiffListener& listener) const override;
  bool isPassed() const override;

  /// Why the result is what it is; empty when the comparison gave no reason.
  const std::string& getReason() const { return m_reason; }

 private:
  std::string m_reason;
};
