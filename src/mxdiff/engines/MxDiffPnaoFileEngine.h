#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// Prompt NAO files, compared as cleansed text with the NAO patterns.
class MXDIFF_API MxDiffPnaoFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffPnaoFileEngine(const char* subFolder);
  ~MxDiffPnaoFileEngine() override;
};
