#include "cli/workers/WorkerPace.h"

#include <algorithm>

namespace mxcli {
namespace {

constexpr double kWorkHeldSeconds = 0.002;
// Recent tests count most: the pace follows a suite whose reports change size.
constexpr double kWeightOfLatest = 0.25;

}  // namespace

WorkerPace::WorkerPace(Clock::time_point now) : m_lastFinished(now), m_secondsPerTest(0) {}

void WorkerPace::testFinished(Clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - m_lastFinished).count();
  m_lastFinished = now;
  m_secondsPerTest =
      m_secondsPerTest == 0 ? seconds : (1 - kWeightOfLatest) * m_secondsPerTest + kWeightOfLatest * seconds;
}

std::size_t WorkerPace::testsToHold() const {
  if (m_secondsPerTest <= 0) return kFewest;
  const double tests = kWorkHeldSeconds / m_secondsPerTest;
  if (tests >= static_cast<double>(kMost)) return kMost;
  return std::max(kFewest, static_cast<std::size_t>(tests));
}

}  // namespace mxcli
