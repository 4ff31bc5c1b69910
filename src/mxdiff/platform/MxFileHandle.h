#pragma once

#include <cstdio>

#include "mxdiff/mxdiff_export.h"

/// Owns a C file stream and closes it when destroyed. get(), or an explicit
/// conversion, gives the stream, which doubles as the test whether a file is
/// open (non-null means open): `if (handle)` tests it. Nothing converts a
/// handle to its stream behind the caller's back.
class MXDIFF_API MxFileHandle {
 public:
  /// Opens `path` with fopen `mode`; holds no stream when either is null or the
  /// file cannot be opened (nothing is reported).
  MxFileHandle(const char* path, const char* mode);
  /// Adopts `stream`, which may be null.
  explicit MxFileHandle(std::FILE* stream);
  virtual ~MxFileHandle();

  MxFileHandle(const MxFileHandle&) = delete;
  MxFileHandle& operator=(const MxFileHandle&) = delete;
  MxFileHandle(MxFileHandle&& other) noexcept;
  MxFileHandle& operator=(MxFileHandle&& other) noexcept;

  /// The stream, null when no file is open; still owned by this handle.
  std::FILE* get() const noexcept { return m_stream; }
  /// The stream, as get() gives it: `static_cast<std::FILE*>(handle)`.
  explicit operator std::FILE*() const noexcept { return m_stream; }
  /// True while a file is open.
  explicit operator bool() const noexcept { return m_stream != nullptr; }

 private:
  void close() noexcept;

  std::FILE* m_stream;
};
