#pragma once

#include <cstdint>
#include <ctime>

#include "mxdiff/mxdiff_export.h"

class VOLTestHarness;

/// Measures the processor and calendar time of one harness check, from its
/// construction to its destruction, and adds both to the harness's totals so
/// that timers can leave the harness's own work out of a measurement.
class MXDIFF_API HarnessTimeGuard {
 public:
  /// `harness` must outlive the guard.
  explicit HarnessTimeGuard(VOLTestHarness& harness);
  ~HarnessTimeGuard();
  HarnessTimeGuard(const HarnessTimeGuard&) = delete;
  HarnessTimeGuard& operator=(const HarnessTimeGuard&) = delete;

 private:
  VOLTestHarness& m_harness;
  std::int64_t m_startClock;  ///< processor time in milliseconds
  std::time_t m_startTime;
};
