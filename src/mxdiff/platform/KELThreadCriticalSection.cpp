/*
 * A recursive mutex behind lock and unlock; the spin count is ignored.
 */
#include "mxdiff/platform/KELThreadCriticalSection.h"

KELThreadCriticalSection::KELThreadCriticalSection(int /*spinCount*/) {}

void KELThreadCriticalSection::lock() { m_mutex.lock(); }

void KELThreadCriticalSection::unlock() { m_mutex.unlock(); }
