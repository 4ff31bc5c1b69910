#pragma once

#include "mxdiff/engines/MxDiffPngFileEngine.h"

/// Images of HTML pages, byte identity.
class MXDIFF_API MxDiffHtmlPngFileEngine : public MxDiffPngFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffHtmlPngFileEngine(const char* subFolder);
  ~MxDiffHtmlPngFileEngine() override;
};
