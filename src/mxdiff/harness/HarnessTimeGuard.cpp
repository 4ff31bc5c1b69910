#include "mxdiff/harness/HarnessTimeGuard.h"

#include "mxdiff/harness/VOLTestHarness.h"

HarnessTimeGuard::HarnessTimeGuard(VOLTestHarness& harness)
    : m_harness(harness), m_startClock(VOLTestHarness::cpuMilliseconds()), m_startTime(std::time(nullptr)) {}

HarnessTimeGuard::~HarnessTimeGuard() {
  try {
    const auto clockTicks = static_cast<int>(VOLTestHarness::cpuMilliseconds() - m_startClock);
    const auto seconds = static_cast<int>(std::difftime(std::time(nullptr), m_startTime));
    m_harness.addHarnessTime(clockTicks, seconds);
  } catch (...) {
    // Losing one check's harness time is better than throwing from a destructor.
  }
}
