#pragma once

#include <cstdint>

#include "mxdiff/platform/KELThreadCriticalSection.h"

/// The processor milliseconds and whole seconds the harness has spent in its
/// own checks. Checks on several threads may add to it at once.
class VOLHarnessTime {
 public:
  void add(std::int64_t clockTicks, std::int64_t seconds);
  std::int64_t clockTotal() const;
  std::int64_t elapsedTotal() const;

 private:
  std::int64_t m_clockTotal = 0;
  std::int64_t m_elapsedTotal = 0;
  mutable KELThreadCriticalSection m_lock{0};
};
