#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "mxdiff/mxdiff_export.h"

class MxDiffResult;

/// Byte identity of a master and its actual output.
class MXDIFF_API MxDiffByteComparison {
 public:
  /// MxDiffFileEngine::areFilesIdentical, for callers that are no engine.
  static std::unique_ptr<MxDiffResult> compareFiles(const std::string& masterFile,
                                                    const std::string& actualFile,
                                                    std::iostream* actualStream);
};
