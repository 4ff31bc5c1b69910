#pragma once

#include "mxdiff/engines/MxDiffScriptFileEngine.h"

/// XLSX workbooks, compared by the XLSX comparison script, which writes its
/// report into ../temp/lumen/testResults. The masters folder carries the
/// folder suffix too.
class MXDIFF_API MxDiffXlsxFileEngine : public MxDiffScriptFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffXlsxFileEngine(const char* subFolder);
  ~MxDiffXlsxFileEngine() override;
};
