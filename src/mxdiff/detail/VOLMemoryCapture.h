#pragma once

#include <cstdint>
#include <functional>

/// The harness's memory capture: the growth of the process's memory between
/// a start and a stop, read once afterwards.
class VOLMemoryCapture {
 public:
  enum class State { Idle, Capturing, Captured };

  State state() const { return m_state; }

  /// Reads the bytes the process uses; called only when a call below is accepted.
  using Reader = std::function<std::uint64_t()>;

  /// Starts a capture, dropping any result not yet read. False, changing
  /// nothing, while a capture runs.
  bool start(const Reader& bytesInUse);
  /// Ends the capture. False, changing nothing, unless a capture runs.
  bool stop(const Reader& bytesInUse);
  /// Makes the capture idle again once its result is read.
  void markRead();

  /// The growth measured by the last capture (0 when memory shrank), 0 while
  /// a capture runs; still there after markRead().
  std::uint64_t leaked() const { return m_leaked; }

 private:
  State m_state = State::Idle;
  std::uint64_t m_atStart = 0;
  std::uint64_t m_leaked = 0;
};
