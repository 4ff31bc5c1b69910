#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// Spreadsheets written as HTML, compared as cleansed text.
class MXDIFF_API MxDiffXlsFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffXlsFileEngine(const char* subFolder);
  ~MxDiffXlsFileEngine() override;
};
