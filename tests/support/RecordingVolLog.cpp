/*
 * Hands out the process's test harness, or null when the constructor asked for none.
 */
#include "support/RecordingVolLog.h"

#include "mxdiff/harness/VOLTestHarness.h"

VOLTestHarness* RecordingVolLog::getTestHarness() {
  return m_useProcessHarness ? VOLTestHarness::getInstance() : nullptr;
}
