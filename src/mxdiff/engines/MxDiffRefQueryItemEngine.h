#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// Reference query items, compared as cleansed text.
class MXDIFF_API MxDiffRefQueryItemEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffRefQueryItemEngine(const char* subFolder);
  ~MxDiffRefQueryItemEngine() override;
};
