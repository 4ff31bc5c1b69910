#pragma once

#include "mxdiff/engines/MxDiffCleansedTextFileEngine.h"

/// DI tree files, compared as text from disk with only carriage returns ignored.
class MXDIFF_API MxDiffDiTreeFileEngine : public MxDiffCleansedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffDiTreeFileEngine(const char* subFolder);
  ~MxDiffDiTreeFileEngine() override;
};
