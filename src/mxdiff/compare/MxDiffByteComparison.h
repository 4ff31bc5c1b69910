#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "mxdiff/mxdiff_export.h"

class MxDiffResult;

/// Byte identity of a master and its actual output.
class MXDIFF_API MxDiffByteComparison {
 public:
  /// Compares the master file with the actual output (`actualStream` when not
  /// null, else the file), as read and a chunk at a time, so that a file far
  /// longer than the other is not read whole. A master or actual that does not
  /// exist gives a file-missing result naming it, one that cannot be read an
  /// error result saying why; an actual stream that delivers fewer bytes than
  /// it measures differs. Never returns null.
  static std::unique_ptr<MxDiffResult> compareFiles(const std::string& masterFile,
                                                    const std::string& actualFile,
                                                    std::iostream* actualStream);
};
