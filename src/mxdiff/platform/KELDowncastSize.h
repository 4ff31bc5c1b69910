#pragma once

#include <cstdint>

#include "mxdiff/mxdiff_export.h"

/// Narrowing of sizes that fails loudly instead of wrapping.
class MXDIFF_API KELDowncastSize {
 public:
  /// `value` as 32 bits; raises KELThrowable naming `sourceFile` and `line` when it does not fit.
  static std::uint32_t uint32(std::uint64_t value, const char* sourceFile, int line);
};
