#pragma once

#include "mxdiff/engines/MxDiffXmlTextFileEngine.h"

/// Context metadata outputs: the actual file must parse as well-formed XML with
/// consistent namespaces; it is then compared with its master as cleansed text.
/// The file on disk is parsed even when the output is held in memory (and must
/// then exist); the comparison uses the text in memory.
class MXDIFF_API MxDiffCtxMetadataXmlFileEngine : public MxDiffXmlTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffCtxMetadataXmlFileEngine(const char* subFolder);
  ~MxDiffCtxMetadataXmlFileEngine() override;
};
