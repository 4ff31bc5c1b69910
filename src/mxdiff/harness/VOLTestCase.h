#pragma once

#include <string>

#include "mxdiff/mxdiff_export.h"
#include "mxdiff/platform/KELThreadCriticalSection.h"

/// One test case of a harness script and its counters. The increments may
/// come from several threads at once; the getters and setters are meant for
/// the script's thread while no check is running.
class MXDIFF_API VOLTestCase {
 public:
  VOLTestCase();
  explicit VOLTestCase(const char* name);
  ~VOLTestCase();
  VOLTestCase(const VOLTestCase&) = delete;
  VOLTestCase& operator=(const VOLTestCase&) = delete;

  std::string getName() const { return m_name; }

  int getScriptErrors() const { return m_scriptErrors; }
  int getChecksFailed() const { return m_checksFailed; }
  int getChecksPassed() const { return m_checksPassed; }
  int getChecksWarned() const { return m_checksWarned; }
  void setScriptErrors(int count) { m_scriptErrors = count; }
  void setChecksFailed(int count) { m_checksFailed = count; }
  void setChecksPassed(int count) { m_checksPassed = count; }
  void setChecksWarned(int count) { m_checksWarned = count; }

  // Thread-safe increments.
  void incrementScriptErrors();
  void incrementChecksFailed();
  void incrementChecksPassed();
  void incrementChecksWarned();

 private:
  void increment(int& counter);

  std::string m_name;
  int m_scriptErrors = 0;
  int m_checksFailed = 0;
  int m_checksPassed = 0;
  int m_checksWarned = 0;
  KELThreadCriticalSection m_lock{0};
};
