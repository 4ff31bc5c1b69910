/*
 * Feeds passes, differences and missing files to an MxDiffStreamLog that writes into a checked
 * file buffer; close() ends the summary only once, and failure() reads the buffer's error.
 */
#include "mxdiff/logs/MxDiffFileLog.h"

#include <cstring>

#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/KELAssert.h"

namespace {
// Runs in m_fileName's initializer, before m_buffer is built from the same pointer.
const char* requireFileName(const char* fileName) {
  KEL_ASSERT(fileName);
  return fileName;
}
}  // namespace

MxDiffFileLog::MxDiffFileLog(const char* fileName)
    : m_fileName(requireFileName(fileName)), m_buffer(fileName), m_file(&m_buffer) {
  m_streamLog.open(&m_file);
}

MxDiffFileLog::~MxDiffFileLog() {
  try {
    close();
  } catch (...) {
  }
}

// The stream log closes first, so its closing tag reaches the file before the buffer closes.
void MxDiffFileLog::close() {
  if (m_closed) return;
  m_closed = true;
  m_streamLog.close();
  m_buffer.close();
}

// An error code of 0 means no write failed.
std::string MxDiffFileLog::failure() const {
  const int error = m_buffer.error();
  if (error == 0) return std::string();
  return "cannot write the summary '" + m_fileName + "': " + std::strerror(error);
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
