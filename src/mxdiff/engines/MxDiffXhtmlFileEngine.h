#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// XHTML pages, compared as cleansed text.
class MXDIFF_API MxDiffXhtmlFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffXhtmlFileEngine(const char* subFolder);
  ~MxDiffXhtmlFileEngine() override;
};
