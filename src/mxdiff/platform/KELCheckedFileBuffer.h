#pragma once

#include <streambuf>
#include <string>

#include "mxdiff/mxdiff_export.h"

/// A stream buffer over a file descriptor that checks every write. Output is
/// held until the stream is flushed (or much of it piles up) and then written
/// out, however many write calls the system needs. The first error is kept,
/// and everything after it is dropped, so that a stream on this buffer turns
/// bad at the first byte that did not reach the file. In a regular file of
/// its own, each write-out lands whole or not at all: one that failed halfway
/// is cut off again, so a log flushed line by line never ends in half a line.
class MXDIFF_API KELCheckedFileBuffer : public std::streambuf {
 public:
  /// Opens `path` for writing, as an output file stream does (following a
  /// link, creating a missing file, truncating a regular one); a FIFO or a
  /// device is written as it is. A file that cannot be opened is no error
  /// here: error() then tells why and every write is dropped.
  explicit KELCheckedFileBuffer(const char* path);
  /// A descriptor that stays the caller's.
  struct Borrowed {
    int descriptor;
  };
  /// Writes to a borrowed descriptor, which is never closed or cut off, since
  /// others may write to the same file (standard output).
  explicit KELCheckedFileBuffer(Borrowed borrowed) noexcept;
  /// Flushes and closes an own file; errors are dropped (see close()).
  ~KELCheckedFileBuffer() override;
  KELCheckedFileBuffer(const KELCheckedFileBuffer&) = delete;
  KELCheckedFileBuffer& operator=(const KELCheckedFileBuffer&) = delete;

  /// Flushes, then closes an own file and checks that too. Returns error().
  /// Later output is dropped.
  int close() noexcept;
  /// 0 while every byte reached the file; otherwise the error number of the
  /// first failure (of the open, a write or the close).
  int error() const noexcept { return m_error; }

 protected:
  int_type overflow(int_type character) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  /// Writes the pending bytes; false (with the error kept) when they did not all get out.
  bool writePending() noexcept;
  void fail(int error) noexcept;

  int m_descriptor;
  bool m_owned;
  bool m_regularFile = false;  // an own regular file: a failed flush is cut off again
  long long m_committed = 0;   // length of an own regular file after the last whole flush
  int m_error;
  std::string m_pending;
};
