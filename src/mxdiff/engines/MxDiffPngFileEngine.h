#pragma once

#include "mxdiff/engines/MxDiffByteIdentityFileEngine.h"

/// PNG images, which pass only when byte-identical to their master; each
/// subclass looks for them in the output folder of the format that refers to them.
class MXDIFF_API MxDiffPngFileEngine : public MxDiffByteIdentityFileEngine {
 public:
  ~MxDiffPngFileEngine() override;

 protected:
  MxDiffPngFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);
};
