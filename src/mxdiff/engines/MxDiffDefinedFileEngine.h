#pragma once

#include "mxdiff/engine/MxDiffFileEngine.h"

struct MxDiffEngineDefinition;

/// A file engine made from its row of the engine table: the row gives the
/// output folder type name, the master glob and where the actual output is
/// read from; subclasses supply the comparison.
class MXDIFF_API MxDiffDefinedFileEngine : public MxDiffFileEngine {
 public:
  ~MxDiffDefinedFileEngine() override;

  std::string getOutputDirectoryTypeName() const override;
  /// Hands the pair to compare(), with `actualStream` only when the row reads
  /// outputs from memory.
  std::unique_ptr<MxDiffResult> performDiff(const std::string& masterFile, const std::string& actualFile,
                                            std::stringstream* actualStream) final;

 protected:
  /// `subFolder` may be null; `definition` must outlive the engine (the rows
  /// of MxDiffEngineDefinitions live as long as the library).
  MxDiffDefinedFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);

  std::string getMasterFileGlobExpression(const std::string& testName) const override;
  /// Compares the master file with the actual output: `actualStream` when not
  /// null, else the file `actualFile`. Never returns null.
  virtual std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                                std::stringstream* actualStream) = 0;

 private:
  const MxDiffEngineDefinition& m_definition;
};
