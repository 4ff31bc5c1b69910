/*
 * Writes the XML summary to a stream it does not own: open() writes the opening tag, each result
 * writes one single-line entry, and close() writes the closing tag.
 */
#include "mxdiff/logs/MxDiffStreamLog.h"

#include <ostream>

#include "mxdiff/engine/MxDiffResultFail.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELByteBuffer.h"
#include "mxdiff/platform/KELGuard.h"
#include "mxdiff/platform/MxHelper.h"

namespace {
// Encodes names as XML so that markup characters in a path cannot break an entry.
std::string xmlEncoded(const std::string& text) {
  KELByteBuffer buffer(256, 256);
  MxHelper::xmlEncode(text.data(), text.size(), buffer);
  return buffer.str();
}
}  // namespace

MxDiffStreamLog::MxDiffStreamLog() : m_stream(nullptr) {}

MxDiffStreamLog::~MxDiffStreamLog() = default;

// A second open is asserted against, so the stream of an unfinished summary is never replaced.
void MxDiffStreamLog::open(std::ostream* stream) {
  KEL_ASSERT(stream);
  KEL_ASSERT_NAMED(!m_stream, "Log is already opened.");
  m_stream = stream;
  *m_stream << "<TestSummary>" << std::endl;
}

// Clearing the stream makes a later entry or a second close trip the assertion.
void MxDiffStreamLog::close() {
  KEL_ASSERT_NAMED(m_stream, "Stream was not opened.");
  *m_stream << "</TestSummary>" << std::endl;
  m_stream = nullptr;
}

void MxDiffStreamLog::comparisonNotification(const MxDiffResultFail& result) {
  writeLogEntry("TestCaseFailureDiff", result.getMasterName(), result.getActualName());
}

void MxDiffStreamLog::comparisonNotification(const MxDiffResultPass& result) {
  writeLogEntry("TestCasePassDiff", result.getMasterName(), result.getActualName());
}

// Each entry has a fixed ReturnCode of 1, a StepNumber of 0 and empty Command and ResultsFile
// elements; only the tag and the two names vary, and std::endl flushes the line.
void MxDiffStreamLog::writeLogEntry(const char* testCaseTag, const std::string& masterName,
                                    const std::string& actualName) {
  KEL_ASSERT_NAMED(m_stream, "Stream was not opened.");
  KEL_GUARDED([&] {
    // The reporting tools read one entry per line: no white space inside it.
    *m_stream << '<' << testCaseTag << '>' << "<ReturnCode>1</ReturnCode>"
              << "<Command/>"
              << "<ResultsFile/>"
              << "<StepNumber>0</StepNumber>"
              << "<MasterFile>" << xmlEncoded(masterName) << "</MasterFile>"
              << "<CurrentFile>" << xmlEncoded(actualName) << "</CurrentFile>"
              << "</" << testCaseTag << '>' << std::endl;
  });
}
