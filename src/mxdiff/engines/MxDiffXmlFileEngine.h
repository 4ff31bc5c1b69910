#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// XML outputs, compared as text with only carriage returns ignored.
class MXDIFF_API MxDiffXmlFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffXmlFileEngine(const char* subFolder);
  ~MxDiffXmlFileEngine() override;
};
