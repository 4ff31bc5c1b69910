#pragma once

#include <cstddef>
#include <string>

#include "mxdiff/mxdiff_export.h"

/// Writes texts held in the platform default encoding to files in another.
class MXDIFF_API MxEncodedFileWriter {
 public:
  /// Writes the `length` bytes at `text` (read in the platform default
  /// encoding; NUL bytes are characters like any other) to the file `path`
  /// in `encoding`, replacing the file; an empty text leaves an empty file.
  /// Bytes that are not valid in the platform default encoding are written
  /// back unchanged to a byte-oriented encoding, so a text written in the
  /// platform default encoding is saved byte for byte. The file is replaced
  /// as KELFileReplacement does (a link there is replaced, never followed).
  /// Raises KELAssertError naming the file and the reason when it cannot be
  /// written completely.
  static void write(const char* path, const char* encoding, const char* text, std::size_t length);
  /// The `length` bytes at `text` (in the platform default encoding) in
  /// `encoding`, as write() stores them.
  static std::string encode(const char* encoding, const char* text, std::size_t length);
};
