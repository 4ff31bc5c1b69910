/*
 * Narrows a 64-bit size to 32 bits, throwing with the caller's file and line when the value would
 * wrap.
 */
#include "mxdiff/platform/KELDowncastSize.h"

#include <limits>
#include <string>

#include "mxdiff/platform/KELThrowable.h"

std::uint32_t KELDowncastSize::uint32(std::uint64_t value, const char* sourceFile, int line) {
  // Example: 4294967295 fits, 4294967296 throws.
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    throw KELThrowable("Size " + std::to_string(value) + " does not fit in 32 bits", sourceFile, line);
  }
  return static_cast<std::uint32_t>(value);
}
