#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "mxdiff/mxdiff_export.h"

/// Memory figures of the running process.
class MXDIFF_API KELUtMemory {
 public:
  /// The resident memory of the process in bytes (0 when it cannot be read).
  /// `count` and `stream` are accepted for callers that pass them and are not used.
  static std::uint64_t getMemoryConsumption(std::size_t* count, std::ostream* stream);
};
