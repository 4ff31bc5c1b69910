#pragma once

#include "mxdiff/engines/MxDiffPngFileEngine.h"

/// Images of XHTML pages, byte identity.
class MXDIFF_API MxDiffXhtmlPngFileEngine : public MxDiffPngFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffXhtmlPngFileEngine(const char* subFolder);
  ~MxDiffXhtmlPngFileEngine() override;
};
