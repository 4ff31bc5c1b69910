#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// Viz XML outputs, compared as text with only carriage returns ignored.
class MXDIFF_API MxDiffVizFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffVizFileEngine(const char* subFolder);
  ~MxDiffVizFileEngine() override;
};
