#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// Raw XML, compared as cleansed text.
class MXDIFF_API MxDiffRawXmlFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffRawXmlFileEngine(const char* subFolder);
  ~MxDiffRawXmlFileEngine() override;
};
