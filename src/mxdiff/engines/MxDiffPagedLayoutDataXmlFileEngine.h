#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// Paged layout-data XML, compared as cleansed text.
class MXDIFF_API MxDiffPagedLayoutDataXmlFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffPagedLayoutDataXmlFileEngine(const char* subFolder);
  ~MxDiffPagedLayoutDataXmlFileEngine() override;
};
