#pragma once

#include "mxdiff/engines/MxDiffByteIdentityFileEngine.h"

/// PNG images, which pass only when byte-identical to their master; each
/// subclass looks for them in the output folder of the format that refers to them.
/// When the bytes differ but the decoded pixels are the same (the picture was
/// only encoded anew), the difference says so and names the pixel comparison
/// (MxDiffPixelsFileEngine) that would pass it.
class MXDIFF_API MxDiffPngFileEngine : public MxDiffByteIdentityFileEngine {
 public:
  ~MxDiffPngFileEngine() override;

 protected:
  /// For an image engine of the caller's, which gives its output folder type
  /// name (getOutputDirectoryTypeName) and, unless its masters lie in the
  /// masters folder itself as <report name>*.png, its glob.
  explicit MxDiffPngFileEngine(const char* subFolder);
  MxDiffPngFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);

  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;
};
