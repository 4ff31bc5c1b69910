#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/JUnitReport.h"
#include "cli/ReportTarget.h"
#include "cli/ResultRecord.h"

class MxDiffFileLog;

namespace mxcli {

class SuiteRun;

/// The files a run reports into: the XML summary (--summary), written result
/// by result as the run goes, so that a killed run leaves whole entries, and
/// the JUnit report (--junit), written when the run ends. A regular file is
/// replaced whole by the JUnit report; a FIFO or a character device gets
/// either report as it is. Every write is checked: a report that could not be
/// written completely is a message naming the file and the reason.
class RunReports {
 public:
  /// Where the reports go; a path left empty is not written.
  struct Targets {
    std::optional<ReportTarget> summary;
    std::optional<ReportTarget> junit;
  };

  /// Checks both paths (see ReportTarget) and that they name two files.
  /// Throws a set-up StartupError otherwise; nothing is written yet.
  static Targets check(const std::string& summaryPath, const std::string& junitPath);

  /// Starts the summary. Throws a set-up StartupError when it cannot be
  /// written (a FIFO is waited on until someone reads it). `newOutputs` says
  /// how the JUnit report counts outputs that no master checks.
  RunReports(Targets targets, NewOutputPolicy newOutputs);
  ~RunReports();
  RunReports(const RunReports&) = delete;
  RunReports& operator=(const RunReports&) = delete;

  /// The summary hears each result of `run` as it is compared (the run
  /// verifies in this process). Otherwise add() hands the results of each
  /// outcome on to it.
  void listenTo(SuiteRun& run);
  /// Adds a verified test.
  void add(const TestOutcome& outcome);
  /// Adds a test that was not verified: in the JUnit report, one skipped test
  /// case per format, with `why`.
  void addNotVerified(const std::string& test, const std::vector<std::string>& formats,
                      const std::string& why);
  /// Says on `err`, once, that the summary could not be written. False from then on.
  bool checkSummary(std::ostream& err);
  /// Ends the summary and writes the JUnit report. False when either could
  /// not be written completely, after saying so on `err`.
  bool finish(std::ostream& err);

 private:
  Targets m_targets;
  std::unique_ptr<MxDiffFileLog> m_summary;
  bool m_summaryHearsRun = false;
  bool m_summaryFailureShown = false;
  JUnitReport m_junit;
};

}  // namespace mxcli
