#pragma once

#include <cstdint>
#include <ctime>

/// The harness's timer: processor or calendar time between a start and a
/// stop, with or without the harness's own time in checks made meanwhile.
/// A stopped timer must be reset before it starts again.
class VOLTimer {
 public:
  enum class State { Idle, Running, Stopped };

  /// The clocks at one moment.
  struct Reading {
    std::int64_t clock = 0;  ///< processor time in milliseconds
    std::time_t time = 0;
    std::int64_t harnessClock = 0;    ///< the harness's processor milliseconds so far
    std::int64_t harnessElapsed = 0;  ///< the harness's whole seconds so far
  };

  State state() const { return m_state; }

  /// False, changing nothing, unless the timer is idle.
  bool start(const Reading& now);
  /// False, changing nothing, unless the timer is running.
  bool stop(const Reading& now);
  /// False, changing nothing, while the timer is running.
  bool reset();

  /// Milliseconds of processor time, or whole seconds when `elapsed`; when
  /// not `including`, less the harness time read meanwhile (0 rather than
  /// below 0). 0 unless the timer is stopped.
  std::uint64_t value(bool elapsed, bool including) const;

 private:
  State m_state = State::Idle;
  Reading m_start;
  Reading m_stop;
};
