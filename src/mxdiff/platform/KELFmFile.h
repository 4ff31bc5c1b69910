#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "mxdiff/mxdiff_export.h"

/// A file opened for whole-file reading or writing.
class MXDIFF_API KELFmFile {
 public:
  /// open() modes: read an existing file, or write a file that ends up
  /// holding exactly the bytes written.
  static constexpr int kReadExisting = 3;
  static constexpr int kWriteTruncate = 2;

  KELFmFile() = default;
  ~KELFmFile();
  KELFmFile(const KELFmFile&) = delete;
  KELFmFile& operator=(const KELFmFile&) = delete;

  /// Non-zero on success. `flag` is accepted for callers that pass it and not used.
  int open(const char* path, int createMode, int flag);
  /// Length of the open file in bytes.
  std::uint64_t getLength() const;
  /// Number of bytes read into `buffer`, at most `count`.
  std::size_t read(char* buffer, std::size_t count);
  /// Number of bytes written.
  std::size_t write(const char* bytes, std::size_t count);
  void close();

 private:
  std::FILE* m_file = nullptr;
};
