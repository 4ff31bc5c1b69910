/*
 * A timer runs Idle, Running, Stopped, and back to Idle on reset; value() reads only the two
 * stored Readings.
 */
#include "mxdiff/detail/VOLTimer.h"

bool VOLTimer::start(const Reading& now) {
  if (m_state != State::Idle) return false;
  m_state = State::Running;
  m_start = now;
  return true;
}

bool VOLTimer::stop(const Reading& now) {
  if (m_state != State::Running) return false;
  m_state = State::Stopped;
  m_stop = now;
  return true;
}

// Reset from Idle is accepted too, so reset() may be called on a fresh timer.
bool VOLTimer::reset() {
  if (m_state == State::Running) return false;
  m_state = State::Idle;
  return true;
}

std::uint64_t VOLTimer::value(bool elapsed, bool including) const {
  if (m_state != State::Stopped) return 0;
  const std::uint64_t interval =
      elapsed
          ? static_cast<std::uint64_t>(static_cast<std::int64_t>(std::difftime(m_stop.time, m_start.time)))
          : static_cast<std::uint64_t>(m_stop.clock - m_start.clock);
  if (including) return interval;
  // For example, 500 ms with 200 ms of harness time gives 300, and 700 ms of harness time gives 0.
  const auto harnessTime = static_cast<std::uint64_t>(elapsed ? m_stop.harnessElapsed - m_start.harnessElapsed
                                                              : m_stop.harnessClock - m_start.harnessClock);
  // Checks on several threads may add up to more harness time than the interval.
  return interval > harnessTime ? interval - harnessTime : 0;
}
