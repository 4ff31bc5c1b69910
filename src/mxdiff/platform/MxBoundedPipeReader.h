#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "mxdiff/mxdiff_export.h"
#include "mxdiff/platform/KELFileDescriptor.h"

/// Reads what a child writes into a pipe without ever blocking: keeps the
/// first bytes up to a limit and drops the rest, so the child never blocks on
/// a full pipe.
class MXDIFF_API MxBoundedPipeReader {
 public:
  /// `readEnd` must not block.
  MxBoundedPipeReader(KELFileDescriptor readEnd, std::size_t limit);

  /// Waits at most `timeout` for output or its end, and reads what came.
  /// Returns whether anything came. Once the output ended it only waits.
  bool waitAndRead(std::chrono::milliseconds timeout);
  /// Reads what is in the pipe now, at most a few pipe buffers. Returns
  /// whether it read anything or saw the end.
  bool readAvailable();

  /// The read end; -1 once the output ended.
  int descriptor() const { return m_readEnd.get(); }
  /// The bytes kept so far.
  std::string& kept() { return m_kept; }

 private:
  KELFileDescriptor m_readEnd;
  std::size_t m_limit;
  std::string m_kept;
};
