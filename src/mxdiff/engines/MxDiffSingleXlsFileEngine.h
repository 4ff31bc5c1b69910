#pragma once

#include "mxdiff/engines/MxDiffCleansedTextFileEngine.h"

/// Single-sheet spreadsheets written as HTML, compared as cleansed text from
/// the file on disk.
class MXDIFF_API MxDiffSingleXlsFileEngine : public MxDiffCleansedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffSingleXlsFileEngine(const char* subFolder);
  ~MxDiffSingleXlsFileEngine() override;
};
