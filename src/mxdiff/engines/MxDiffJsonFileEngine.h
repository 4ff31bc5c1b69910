#pragma once

#include "mxdiff/engines/MxDiffByteIdentityFileEngine.h"

/// JSON files, byte identity with the file on disk.
class MXDIFF_API MxDiffJsonFileEngine : public MxDiffByteIdentityFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffJsonFileEngine(const char* subFolder);
  ~MxDiffJsonFileEngine() override;
};
