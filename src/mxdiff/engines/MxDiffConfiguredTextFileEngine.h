#pragma once

#include <string>

#include "mxdiff/engines/MxDiffEngineDefinition.h"
#include "mxdiff/engines/MxDiffTextFileTypeEngine.h"

/// A text engine whose folders are configured rather than fixed: the output
/// folder type name, the masters' sub-directory below the masters folder and
/// a suffix of the master names.
class MXDIFF_API MxDiffConfiguredTextFileEngine : public MxDiffTextFileTypeEngine {
 public:
  ~MxDiffConfiguredTextFileEngine() override;

  std::string getOutputDirectoryTypeName() const override;

 protected:
  /// `outputDirectoryTypeName` must not be null; `masterSubDirectory` and
  /// `fileNameSuffix` may be null or empty for none. All texts are copied.
  /// `extension` (with its dot) ends every master name; `patterns` cleanse.
  MxDiffConfiguredTextFileEngine(const char* subFolder, const char* outputDirectoryTypeName,
                                 const char* masterSubDirectory, const char* fileNameSuffix,
                                 const char* extension, const MxDiffNormalizationPatternIds& patterns);

  /// masters folder[/sub-directory]/<report>*[_<suffix>]<extension>
  std::string getMasterFileGlobExpression(const std::string& testName) const override;

 private:
  std::string m_outputDirectoryTypeName;
  std::string m_masterSubDirectory;
  std::string m_fileNameSuffix;
  std::string m_extension;
};
