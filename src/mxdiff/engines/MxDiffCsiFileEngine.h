#pragma once

#include "mxdiff/engines/MxDiffCleansedTextFileEngine.h"

/// CSI files, compared as text from disk with only carriage returns ignored.
class MXDIFF_API MxDiffCsiFileEngine : public MxDiffCleansedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffCsiFileEngine(const char* subFolder);
  ~MxDiffCsiFileEngine() override;
};
