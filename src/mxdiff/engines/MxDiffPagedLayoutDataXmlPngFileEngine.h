#pragma once

#include "mxdiff/engines/MxDiffPngFileEngine.h"

/// Images of paged layout-data XML outputs, byte identity.
class MXDIFF_API MxDiffPagedLayoutDataXmlPngFileEngine : public MxDiffPngFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffPagedLayoutDataXmlPngFileEngine(const char* subFolder);
  ~MxDiffPagedLayoutDataXmlPngFileEngine() override;
};
