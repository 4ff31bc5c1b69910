#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// Drilled report specifications, compared as cleansed text.
class MXDIFF_API MxDiffDrilledReportSpecEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffDrilledReportSpecEngine(const char* subFolder);
  ~MxDiffDrilledReportSpecEngine() override;
};
