#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "mxdiff/mxdiff_export.h"

class KELByteBuffer;

/// Small helpers of the test driver's toolkit.
class MXDIFF_API MxHelper {
 public:
  /// Splits a file name at its last dot into base and extension (without the
  /// dot); a name without a dot is all base.
  static void fileBasename(const std::string& fileName, std::string& base, std::string& extension);
  /// A stream size as a 32-bit count; raises KELThrowable when it does not fit.
  static std::uint32_t safe_streamsize(std::int64_t size);
  /// Appends `length` bytes of UTF-8 `text` to `buffer` as XML element
  /// content on one line: &, <, >, " and ' become entity references, line
  /// feeds and carriage returns character references, and every byte that
  /// XML 1.0 cannot carry (invalid UTF-8, control characters other than tab,
  /// U+FFFE, U+FFFF) becomes U+FFFD.
  static void xmlEncode(const char* text, std::size_t length, KELByteBuffer& buffer);
};
