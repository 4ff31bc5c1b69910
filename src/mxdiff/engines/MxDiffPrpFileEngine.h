#pragma once

#include "mxdiff/engines/MxDiffConfiguredTextFileEngine.h"

/// PRP files, compared as text with only carriage returns ignored. Its folders
/// are configured.
class MXDIFF_API MxDiffPrpFileEngine : public MxDiffConfiguredTextFileEngine {
 public:
  /// `outputDirectoryTypeName` must not be null; `masterSubDirectory` (folder
  /// of the masters below the masters folder) may be null or empty for none.
  /// Both texts are copied. Masters: masters folder[/sub-directory]/<report>*.prp
  MxDiffPrpFileEngine(const char* subFolder, const char* outputDirectoryTypeName,
                      const char* masterSubDirectory);
  ~MxDiffPrpFileEngine() override;
};
