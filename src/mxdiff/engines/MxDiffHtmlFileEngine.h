#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// HTML pages, compared as cleansed text.
class MXDIFF_API MxDiffHtmlFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffHtmlFileEngine(const char* subFolder);
  ~MxDiffHtmlFileEngine() override;
};
