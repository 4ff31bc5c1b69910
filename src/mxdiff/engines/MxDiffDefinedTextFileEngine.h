#pragma once

#include "mxdiff/engines/MxDiffTextFileTypeEngine.h"

struct MxDiffEngineDefinition;

/// A text engine made from its row of the engine table: the row gives the
/// output folder type name, the master glob, where the actual output is read
/// from and the cleansing patterns.
class MXDIFF_API MxDiffDefinedTextFileEngine : public MxDiffTextFileTypeEngine {
 public:
  /// `subFolder` may be null; `definition` must outlive the engine: a row of
  /// MxDiffEngineDefinitions, or one the caller owns
  /// (MxDiffOwnedEngineDefinition). Rules of the caller's own: addRule().
  MxDiffDefinedTextFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);
  ~MxDiffDefinedTextFileEngine() override;

  std::string getOutputDirectoryTypeName() const override;
  std::unique_ptr<MxDiffResult> performDiff(const std::string& masterFile, const std::string& actualFile,
                                            std::stringstream* actualStream) override;

 protected:
  std::string getMasterFileGlobExpression(const std::string& testName) const override;

 private:
  const MxDiffEngineDefinition& m_definition;
};
