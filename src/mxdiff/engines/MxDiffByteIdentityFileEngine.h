#pragma once

#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

/// Outputs that pass only when byte-identical to their master.
class MXDIFF_API MxDiffByteIdentityFileEngine : public MxDiffDefinedFileEngine {
 public:
  /// `subFolder` may be null; `definition` must outlive the engine: a row of
  /// MxDiffEngineDefinitions, or one the caller owns (MxDiffOwnedEngineDefinition).
  MxDiffByteIdentityFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);
  ~MxDiffByteIdentityFileEngine() override;

 protected:
  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;
};
