#pragma once

#include "mxdiff/engines/MxDiffMhtFileEngine.h"

/// RA outputs: MHT archives with the MHT masters and patterns, written to
/// their own output folder.
class MXDIFF_API MxDiffRaFileEngine : public MxDiffMhtFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffRaFileEngine(const char* subFolder);
  ~MxDiffRaFileEngine() override;
};
