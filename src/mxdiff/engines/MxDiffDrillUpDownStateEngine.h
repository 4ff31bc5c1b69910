#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// Drill up/down states, compared as cleansed text.
class MXDIFF_API MxDiffDrillUpDownStateEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffDrillUpDownStateEngine(const char* subFolder);
  ~MxDiffDrillUpDownStateEngine() override;
};
