/*
 * Totals of harness time that any thread may add to; one lock guards both totals for every add and
 * read.
 */
#include "mxdiff/detail/VOLHarnessTime.h"

#include "mxdiff/platform/KELThreadGuard.h"

void VOLHarnessTime::add(std::int64_t clockTicks, std::int64_t seconds) {
  KELThreadGuard lock(m_lock);
  m_clockTotal += clockTicks;
  m_elapsedTotal += seconds;
}

std::int64_t VOLHarnessTime::clockTotal() const {
  KELThreadGuard lock(m_lock);
  return m_clockTotal;
}

std::int64_t VOLHarnessTime::elapsedTotal() const {
  KELThreadGuard lock(m_lock);
  return m_elapsedTotal;
}
