#pragma once

#include "mxdiff/engine/MxDiffResultFail.h"

/// The master or the actual output does not exist. One that exists but cannot
/// be read is an MxDiffResultFailError.
class MXDIFF_API MxDiffResultFailFileMissing : public MxDiffResultFail {
 public:
  /// `missingFile` is either the master name or the actual name.
  MxDiffResultFailFileMissing(const std::string& masterName, const std::string& actualName,
                              const std::string& missingFile);
  ~MxDiffResultFailFileMissing() override;

  void notifyListener(MxDiffListener& listener) const override;

  const std::string& getMissingFile() const { return m_missingFile; }

 private:
  std::string m_missingFile;
};
