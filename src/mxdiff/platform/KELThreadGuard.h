/*
 * Locks a critical section in its constructor and unlocks it in its destructor, one unlock per
 * lock.
 */
#pragma once

#include "mxdiff/platform/KELThreadCriticalSection.h"

/// Holds a critical section from construction to destruction.
class KELThreadGuard {
 public:
  explicit KELThreadGuard(KELThreadCriticalSection& section) : m_section(section) { m_section.lock(); }
  ~KELThreadGuard() { m_section.unlock(); }
  KELThreadGuard(const KELThreadGuard&) = delete;
  KELThreadGuard& operator=(const KELThreadGuard&) = delete;

 private:
  // A reference, so the section must outlive the guard.
  KELThreadCriticalSection& m_section;
};
