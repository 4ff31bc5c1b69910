#pragma once

#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

/// VMD memory-statistics files, compared figure by figure within tolerances
/// (MxDiffLib::vmdCompare); an output held in memory is compared from memory.
class MXDIFF_API MxDiffVmdFileEngine : public MxDiffDefinedFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffVmdFileEngine(const char* subFolder);
  ~MxDiffVmdFileEngine() override;

 protected:
  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;
};
