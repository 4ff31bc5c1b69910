#pragma once

#include <cstdint>
#include <string>

/// The byte-for-byte comparison of two files that the harness's file checks
/// make: equal, or the bytes of both from the first difference on, or a
/// message saying why the files could not be compared.
struct VOLFileComparison {
  /// The most bytes kept of each file from the first difference on.
  static constexpr unsigned kWindow = 128;

  /// Compares the files named `actualFile` and `expectedFile` (either may be null).
  static VOLFileComparison of(const char* actualFile, const char* expectedFile);

  bool equal = false;
  /// Why the files could not be compared, ending in a newline; empty when they were.
  std::string message;
  /// Zero past the bytes the file has there.
  char actualBytes[kWindow + 1] = {};
  char expectedBytes[kWindow + 1] = {};
  /// How many bytes the expected file has from the difference on, at most kWindow.
  unsigned byteCount = kWindow;
  /// The position of the first difference.
  std::uint64_t offset = 0;
};
