#include "mxdiff/logs/MxDiffFileLog.h"

#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/KELAssert.h"

namespace {
const char* requireFileName(const char* fileName) {
  KEL_ASSERT(fileName);
  return fileName;
}
}  // namespace

MxDiffFileLog::MxDiffFileLog(const char* fileName)
    : m_file(requireFileName(fileName), std::ios::out | std::ios::trunc) {
  m_streamLog.open(&m_file);
}

MxDiffFileLog::~MxDiffFileLog() {
  try {
    m_streamLog.close();
    m_file.close();
  } catch (...) {
  }
}

void MxDiffFileLog::comparisonNotification(const MxDiffResultFailFileMissing& result) {
  result.notifyListener(m_streamLog);
}

void MxDiffFileLog::comparisonNotification(const MxDiffResultFailDiff& result) {
  result.notifyListener(m_streamLog);
}

void MxDiffFileLog::comparisonNotification(const MxDiffResultPass& result) {
  result.notifyListener(m_streamLog);
}
