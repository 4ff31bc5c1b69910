#pragma once

#include <chrono>
#include <cstddef>

namespace mxcli {

/// How many tests a worker process holds at once: enough for about two
/// milliseconds of its work, so that a worker verifying small reports never
/// waits for the command's process between two of them, but only two (the
/// one it verifies and the next) while tests take longer, so that tests do
/// not queue up behind a long report when another worker could take them.
class WorkerPace {
 public:
  using Clock = std::chrono::steady_clock;

  /// The worker starts at `now`.
  explicit WorkerPace(Clock::time_point now);

  /// The results of the worker's current test arrived at `now`.
  void testFinished(Clock::time_point now);
  std::size_t testsToHold() const;

  static constexpr std::size_t kFewest = 2;
  static constexpr std::size_t kMost = 16;

 private:
  Clock::time_point m_lastFinished;
  double m_secondsPerTest;  ///< a moving average; 0 before the first test
};

}  // namespace mxcli
