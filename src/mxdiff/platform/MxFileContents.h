#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "mxdiff/mxdiff_export.h"

class MxFileHandle;

/// Reads files whole into arrays owned by the caller.
class MXDIFF_API MxFileContents {
 public:
  /// Length in bytes of the file behind `fp` (must not be null); 0 when it is
  /// not a regular file or cannot seek to its end. The stream position is left
  /// where it was.
  static std::uint64_t lengthOf(std::FILE* fp);
  /// Everything from the stream's position to its end, NUL-terminated; sets
  /// `length` to the number of bytes read (without the terminator): the text
  /// may hold NUL bytes of its own. Raises KELAssertError "Unable to read all
  /// of the contents of file " when the stream fails or holds more than was
  /// measured.
  static std::unique_ptr<char[]> readRest(MxFileHandle& fh, std::size_t& length);
  /// Reads the whole file into `buffer` (exactly `size` bytes, no terminator),
  /// whatever length the file system reports. False, with both left untouched,
  /// when the file cannot be read whole: errno is then ENOENT or ENOTDIR when it
  /// does not exist, and says why otherwise (EISDIR for a folder, EINVAL for
  /// another file that is not a regular one).
  static bool readWhole(const char* path, std::unique_ptr<char[]>& buffer, std::size_t& size);
};
