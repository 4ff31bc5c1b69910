#pragma once

#include <string>

#include "mxdiff/engines/MxDiffTextFileTypeEngine.h"

/// PRP files, compared as text with only carriage returns ignored. Its folders
/// are configured.
class MXDIFF_API MxDiffPrpFileEngine : public MxDiffTextFileTypeEngine {
 public:
  /// `outputDirectoryTypeName` must not be null; `masterSubDirectory` (folder
  /// of the masters below the masters folder) may be null or empty for none.
  /// Both texts are copied.
  MxDiffPrpFileEngine(const char* subFolder, const char* outputDirectoryTypeName,
                      const char* masterSubDirectory);
  ~MxDiffPrpFileEngine() override;

  std::string getOutputDirectoryTypeName() const override;

 protected:
  /// masters folder[/sub-directory]/<report>*.prp
  std::string getMasterFileGlobExpression(const std::string& testName) const override;

 private:
  std::string m_outputDirectoryTypeName;
  std::string m_masterSubDirectory;
};
