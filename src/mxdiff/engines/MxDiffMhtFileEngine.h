#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// MHT web archives, compared as cleansed text once their quoted-printable
/// encoding is undone.
class MXDIFF_API MxDiffMhtFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffMhtFileEngine(const char* subFolder);
  ~MxDiffMhtFileEngine() override;

 protected:
  /// For engines that compare MHT archives kept under another row.
  MxDiffMhtFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);
};
