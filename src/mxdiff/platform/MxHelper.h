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
  /// The last component of `path` without its extension (see fileBasename).
  static std::string fileStem(const std::string& path);
  /// A stream size as a 32-bit count; raises KELThrowable when it does not fit.
  static std::uint32_t safe_streamsize(std::int64_t size);
  /// Appends `length` bytes of `text` to `buffer` as XML 1.0 character data
  /// or attribute value of a UTF-8 document, so that any bytes (file names
  /// above all) give well-formed XML: &, <, >, " and ' become entities; tabs
  /// and line ends character references, so that attribute values keep them
  /// and an entry stays on one line; bytes that XML cannot hold at all (other
  /// control characters, bytes that are not UTF-8, U+FFFE and U+FFFF) the
  /// visible text "\xNN", one per byte.
  static void xmlEncode(const char* text, std::size_t length, KELByteBuffer& buffer);
};
