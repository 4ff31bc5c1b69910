#pragma once

#include <mutex>

#include "mxdiff/mxdiff_export.h"

/// A lock that the owning thread may take again while it holds it.
class MXDIFF_API KELThreadCriticalSection {
 public:
  explicit KELThreadCriticalSection(int spinCount = 0);
  KELThreadCriticalSection(const KELThreadCriticalSection&) = delete;
  KELThreadCriticalSection& operator=(const KELThreadCriticalSection&) = delete;

  void lock();
  void unlock();

 private:
  std::recursive_mutex m_mutex;
};
