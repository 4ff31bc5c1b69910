#pragma once

#include "mxdiff/engines/MxDiffPngFileEngine.h"

/// Images of raw XML outputs, byte identity; their masters lie in the masters
/// folder itself.
class MXDIFF_API MxDiffRawXmlPngFileEngine : public MxDiffPngFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffRawXmlPngFileEngine(const char* subFolder);
  ~MxDiffRawXmlPngFileEngine() override;
};
