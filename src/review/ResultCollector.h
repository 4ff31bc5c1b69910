#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "mxdiff/engine/MxDiffListener.h"
#include "review/PairReviewer.h"
#include "review/ResultRecord.h"

namespace mxcli {

/// Keeps what the command needs of every result (kind, paths, an excerpt of
/// normalized differences), since the library destroys each result right
/// after delivering it. While it lives, the XML engines' parser messages come
/// to it instead of standard output, and each result keeps those printed
/// before it, so that they can be printed with it, wherever it was compared.
class ResultCollector : public MxDiffListener {
 public:
  /// Width of the excerpts of normalized differences; `countRuleMatches`
  /// gives each normalized pair's review the matches of each rule, and each
  /// passing one its normalized sizes.
  ResultCollector(std::size_t excerptWidth, bool countRuleMatches);
  /// Sends the parser messages back where they went before.
  ~ResultCollector() override;
  ResultCollector(const ResultCollector&) = delete;
  ResultCollector& operator=(const ResultCollector&) = delete;

  /// Results delivered from now on belong to the format called `format`,
  /// whose engine compares VMD figures within `vmd`, if given; the time of
  /// the first is counted from here.
  void startFormat(std::string format, std::optional<MxDiffVmdTolerances> vmd = std::nullopt);
  /// Records that the library stopped the current format with an error.
  void recordError(std::string message, std::string detail);
  /// Hands over everything recorded since the last call, in delivery order.
  std::vector<ResultRecord> takeResults();

  // One override per result class, so that each result is recorded once with its own kind.
  void comparisonNotification(const MxDiffResultFailFileMissing& result) override;
  void comparisonNotification(const MxDiffResultFailDiffNormalized& result) override;
  void comparisonNotification(const MxDiffResultFailError& result) override;
  void comparisonNotification(const MxDiffResultFailDiff& result) override;
  void comparisonNotification(const MxDiffResultFail& result) override;
  void comparisonNotification(const MxDiffResultPass& result) override;
  /// A result class the command does not know: recorded by whether it passed.
  void comparisonNotification(const MxDiffResult& result) override;

 private:
  ResultRecord& record(ResultKind kind, const MxDiffResult& result);
  /// Appends `entry` with the parser messages printed since the last result
  /// and the time since the clock last started.
  ResultRecord& keep(ResultRecord entry);
  /// Starts the clock of the next result; a review's time is the command's, not the comparison's.
  void restartClock();

  std::string m_format;
  std::optional<MxDiffVmdTolerances> m_vmd;
  std::chrono::steady_clock::time_point m_lastResult;  // or the start of the format, or the last review
  std::vector<ResultRecord> m_results;
  std::ostringstream m_parseMessages;  // printed since the last result
  std::ostream* m_previousParseMessageOutput;
  PairReviewer m_reviewer;
};

}  // namespace mxcli
