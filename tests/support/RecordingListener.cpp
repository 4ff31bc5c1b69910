/*
 * Records each comparison notification as the overload's name joined by a colon to the result's
 * actual name. Each record goes in the listener's own list and, optionally, in a log shared with
 * other listeners.
 */
#include "support/RecordingListener.h"

#include "mxdiff/mxdiff.h"

RecordingListener::RecordingListener(std::vector<std::string>* sharedLog) : m_sharedLog(sharedLog) {}

void RecordingListener::record(const char* overload, const MxDiffResult& result) {
  calls.push_back(std::string(overload) + ":" + result.getActualName());
  // A shared log shows the order of calls across several listeners, such as "Pass:out.txt" from
  // one before "FailDiff:b.txt" from another.
  if (m_sharedLog) m_sharedLog->push_back(calls.back());
}

void RecordingListener::comparisonNotification(const MxDiffResultFailError& result) {
  record("FailError", result);
}
void RecordingListener::comparisonNotification(const MxDiffResultFailFileMissing& result) {
  record("FailFileMissing", result);
}
void RecordingListener::comparisonNotification(const MxDiffResultFailDiffNormalized& result) {
  record("FailDiffNormalized", result);
}
void RecordingListener::comparisonNotification(const MxDiffResultFailDiff& result) {
  record("FailDiff", result);
}
void RecordingListener::comparisonNotification(const MxDiffResultFail& result) { record("Fail", result); }
void RecordingListener::comparisonNotification(const MxDiffResultPass& result) { record("Pass", result); }
void RecordingListener::comparisonNotification(const MxDiffResult& result) { record("Result", result); }
