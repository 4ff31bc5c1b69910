#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// Spreadsheet web archives, compared as cleansed text; only the report's
/// own master (no wildcard) is compared.
class MXDIFF_API MxDiffXlwaFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffXlwaFileEngine(const char* subFolder);
  ~MxDiffXlwaFileEngine() override;
};
