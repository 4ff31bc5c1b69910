#pragma once

#include <memory>
#include <string>

#include "mxdiff/mxdiff_export.h"

class MxDiffResult;
class MxInputFile;

/// What a pair comes to when one of its files cannot be read.
class MXDIFF_API MxDiffInputFileCheck {
 public:
  /// Null when `file` (the master or the actual of the pair) is readable;
  /// otherwise the result to report for the pair: file-missing naming the file
  /// when it does not exist, an error result saying why when it exists but
  /// cannot be read.
  static std::unique_ptr<MxDiffResult> resultFor(const std::string& masterName, const std::string& actualName,
                                                 const MxInputFile& file);
};
