#pragma once

#include "mxdiff/engines/MxDiffPngFileEngine.h"

/// Images of layout-data XML outputs, byte identity.
class MXDIFF_API MxDiffLayoutDataXmlPngFileEngine : public MxDiffPngFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffLayoutDataXmlPngFileEngine(const char* subFolder);
  ~MxDiffLayoutDataXmlPngFileEngine() override;
};
