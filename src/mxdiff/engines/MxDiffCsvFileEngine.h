#pragma once

#include "mxdiff/engines/MxDiffByteIdentityFileEngine.h"

/// CSV files, byte identity with the file on disk.
class MXDIFF_API MxDiffCsvFileEngine : public MxDiffByteIdentityFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffCsvFileEngine(const char* subFolder);
  ~MxDiffCsvFileEngine() override;
};
