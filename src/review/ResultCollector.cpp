/*
 * Turns each result the comparison library delivers into a ResultRecord, kept in delivery order
 * until takeResults hands the records over. The overload chosen by the result's class sets its
 * kind. keep stamps each record with the current format, its seconds and the parser messages
 * captured since the previous record. A result that PairReviewer examines restarts the clock after
 * the review. Call startFormat before a format's results, so they carry its name and VMD
 * tolerances.
 */
#include "review/ResultCollector.h"

#include <utility>

#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/engines/MxDiffXmlParseMessages.h"

namespace mxcli {

// m_parseMessages is declared before m_previousParseMessageOutput, so the stream exists before its
// address goes to redirect. The destructor hands the kept output back.
ResultCollector::ResultCollector(std::size_t excerptWidth, bool countRuleMatches)
    : m_previousParseMessageOutput(MxDiffXmlParseMessages::redirect(&m_parseMessages)),
      m_reviewer(countRuleMatches, excerptWidth) {}

ResultCollector::~ResultCollector() { MxDiffXmlParseMessages::redirect(m_previousParseMessageOutput); }

void ResultCollector::startFormat(std::string format, std::optional<MxDiffVmdTolerances> vmd) {
  m_format = std::move(format);
  m_vmd = vmd;
  restartClock();
}

void ResultCollector::restartClock() { m_lastResult = std::chrono::steady_clock::now(); }

void ResultCollector::recordError(std::string message, std::string detail) {
  ResultRecord error;
  error.format = m_format;
  error.kind = ResultKind::Error;
  error.errorMessage = std::move(message);
  error.errorDetail = std::move(detail);
  keep(std::move(error));
}

// exchange leaves the list empty, so the next call returns only later results.
std::vector<ResultRecord> ResultCollector::takeResults() { return std::exchange(m_results, {}); }

ResultRecord& ResultCollector::record(ResultKind kind, const MxDiffResult& result) {
  ResultRecord entry;
  entry.format = m_format;
  entry.kind = kind;
  entry.master = result.getMasterName();
  entry.actual = result.getActualName();
  return keep(std::move(entry));
}

ResultRecord& ResultCollector::keep(ResultRecord entry) {
  const auto now = std::chrono::steady_clock::now();
  entry.seconds = std::chrono::duration<double>(now - m_lastResult).count();
  m_lastResult = now;
  entry.parseMessages = m_parseMessages.str();
  // Emptying the buffer after copying it makes each record carry only the messages printed since
  // the one before.
  m_parseMessages.str(std::string());
  m_results.push_back(std::move(entry));
  return m_results.back();
}

void ResultCollector::comparisonNotification(const MxDiffResultFailFileMissing& result) {
  // Engines that validate their output name the actual file as master too, so
  // a missing file that is the actual one counts as a missing actual first.
  const bool actualMissing = result.getMissingFile() == result.getActualName();
  record(actualMissing ? ResultKind::MissingActual : ResultKind::MissingMaster, result);
}

void ResultCollector::comparisonNotification(const MxDiffResultFailDiffNormalized& result) {
  // The record is made and timed before the review, and the clock restarts after it. This keeps
  // the review's time out of both this result and the next.
  m_reviewer.reviewNormalizedFailure(record(ResultKind::ContentsDifferNormalized, result), result);
  restartClock();
}

void ResultCollector::comparisonNotification(const MxDiffResultFailError& result) {
  record(ResultKind::CouldNotCompare, result).reason = result.getReason();
}

void ResultCollector::comparisonNotification(const MxDiffResultFailDiff& result) {
  ResultRecord& entry = record(ResultKind::ContentsDiffer, result);
  entry.reason = result.getReason();
  m_reviewer.reviewFailure(entry, m_vmd);
  restartClock();
}

void ResultCollector::comparisonNotification(const MxDiffResultFail& result) {
  record(ResultKind::NotEquivalent, result).reason = result.getReason();
}

void ResultCollector::comparisonNotification(const MxDiffResultPass& result) {
  m_reviewer.reviewPass(record(ResultKind::Pass, result));
  restartClock();
}

// Any other failing class is recorded as NotEquivalent, with no reason.
void ResultCollector::comparisonNotification(const MxDiffResult& result) {
  record(result.isPassed() ? ResultKind::Pass : ResultKind::NotEquivalent, result);
}

}  // namespace mxcli
