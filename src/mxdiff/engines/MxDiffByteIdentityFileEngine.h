#pragma once

#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

/// Outputs that pass only when byte-identical to their master.
class MXDIFF_API MxDiffByteIdentityFileEngine : public MxDiffDefinedFileEngine {
 public:
  ~MxDiffByteIdentityFileEngine() override;

 protected:
  MxDiffByteIdentityFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);

  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;
};
