#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/accept/PendingOutputs.h"
#include "cli/report/JUnitReport.h"
#include "cli/report/ReportTarget.h"
#include "review/ResultRecord.h"
#include "review/ReviewModelBuilder.h"

class MxDiffFileLog;

namespace mxcli {

class SuiteRun;

/// The files a run reports into: the XML summary (--summary), written result
/// by result as the run goes, so that a killed run leaves whole entries, and
/// the JUnit report (--junit), the JSON report (--json) and the HTML report
/// (--report, rendered from the same model of the run), written when the run
/// ends. The JUnit report links each failure to the HTML report. A regular file is replaced whole by the
/// JUnit or JSON report; a FIFO or a character device gets any report as it is. Every write is checked: a
/// report that could not be written completely is a message naming the file and the reason.
class RunReports {
 public:
  /// Where the reports go; a path left empty is not written.
  struct Targets {
    std::optional<ReportTarget> summary;
    std::optional<ReportTarget> junit;
    std::optional<ReportTarget> json;
    /// The HTML report's folder, absolute.
    std::optional<std::string> htmlFolder;
  };

  /// Checks each path (see ReportTarget) and that no two name one file, and
  /// that `htmlFolder` is a writable folder or can be made in one. Throws a
  /// set-up StartupError otherwise; nothing is written yet.
  static Targets check(const std::string& summaryPath, const std::string& junitPath,
                       const std::string& jsonPath, const std::string& htmlFolder);

  /// Starts the summary, and the run that the JSON report describes as `run`.
  /// Throws a set-up StartupError when the summary cannot be written (a FIFO
  /// is waited on until someone reads it). `newOutputs` says how the JUnit
  /// report counts outputs that no master checks.
  RunReports(Targets targets, NewOutputPolicy newOutputs, RunDescription run);
  ~RunReports();
  RunReports(const RunReports&) = delete;
  RunReports& operator=(const RunReports&) = delete;

  /// Keeps, beside the HTML report, what accepting the run's failures later
  /// needs, its copies of actual outputs up to `limit` bytes (see
  /// PendingOutputs); the folder then holds the JSON report too, as
  /// results.json. Does nothing without an HTML report.
  void keepPendingOutputs(std::uint64_t limit);
  /// The summary hears each result of `run` as it is compared (the run
  /// verifies in this process). Otherwise add() hands the results of each
  /// outcome on to it.
  void listenTo(SuiteRun& run);
  /// Adds a verified test.
  void add(const TestOutcome& outcome);
  /// Adds a test that was not verified: one skipped test case (JUnit) or
  /// "not-run" result (JSON) per format, with `why`.
  void addNotVerified(const std::string& test, const std::vector<std::string>& formats,
                      const std::string& why);
  /// Adds what the masters folders of the tests added hold that the run did not
  /// compare; `policy` says how the JUnit report counts the unread masters.
  void addUnread(const UnreadMasters& unread, UnreadMasterPolicy policy);
  /// Says on `err`, once, that the summary could not be written. False from then on.
  bool checkSummary(std::ostream& err);
  /// Ends the summary and writes the JUnit, JSON and HTML reports. False when any
  /// could not be written completely, after saying so on `err`.
  bool finish(std::ostream& err);

 private:
  Targets m_targets;
  std::unique_ptr<MxDiffFileLog> m_summary;
  bool m_summaryHearsRun = false;
  bool m_summaryFailureShown = false;
  JUnitReport m_junit;
  ReviewModelBuilder m_model;  // what the JSON and HTML reports show
  std::optional<PendingOutputs> m_pending;
};

}  // namespace mxcli
