/*
 * Builds a test case, turning a null name into an empty one. Its four counter increments each take
 * m_lock through a scoped guard.
 */
#include "mxdiff/harness/VOLTestCase.h"

#include "mxdiff/platform/KELThreadGuard.h"

VOLTestCase::VOLTestCase() = default;

VOLTestCase::VOLTestCase(const char* name) : m_name(name ? name : "") {}

VOLTestCase::~VOLTestCase() = default;

void VOLTestCase::incrementScriptErrors() { increment(m_scriptErrors); }

void VOLTestCase::incrementChecksFailed() { increment(m_checksFailed); }

void VOLTestCase::incrementChecksPassed() { increment(m_checksPassed); }

void VOLTestCase::incrementChecksWarned() { increment(m_checksWarned); }

// All four counters share one lock.
void VOLTestCase::increment(int& counter) {
  KELThreadGuard guard(m_lock);
  ++counter;
}
