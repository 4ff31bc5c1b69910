#pragma once

#include "mxdiff/engines/MxDiffScriptFileEngine.h"

/// PDF documents, compared by the PDF comparison script.
class MXDIFF_API MxDiffPdfFileEngine : public MxDiffScriptFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffPdfFileEngine(const char* subFolder);
  ~MxDiffPdfFileEngine() override;
};
