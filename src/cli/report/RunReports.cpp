/*
 * Checks the report targets before a run, gathers results as tests end and writes the reports when
 * the run finishes. check() builds each target and refuses two reports that name one file. The
 * constructor opens the summary at once, so that a summary that cannot be written is a set-up
 * error, and links JUnit failures to the HTML index. add(), addNotVerified() and addUnread() feed
 * the JUnit report, and the review model only when a JSON or HTML report is wanted. finish()
 * closes the summary and writes the remaining reports, trying each one even after an earlier one
 * failed.
 */
#include "cli/report/RunReports.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "cli/base/OutputPath.h"
#include "cli/base/StartupError.h"
#include "cli/run/ResultReplay.h"
#include "cli/run/SuiteRun.h"
#include "mxdiff/logs/MxDiffFileLog.h"
#include "mxdiff/platform/KELCheckedFileBuffer.h"
#include "review/AtomicFile.h"
#include "review/HtmlReport.h"
#include "review/JsonReport.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

// An empty path means the option was not given, so there is nothing to check.
std::optional<ReportTarget> targetOf(const char* option, const std::string& path) {
  if (path.empty()) return std::nullopt;
  return ReportTarget(option, path);
}

/// Writes `contents` into the FIFO or device at `path` as it is; 0 or the error number.
int writeIntoStream(const std::string& path, const std::string& contents) {
  KELCheckedFileBuffer stream(path.c_str());
  stream.sputn(contents.data(), static_cast<std::streamsize>(contents.size()));
  return stream.close();
}

/// Writes `document` into `target`: a stream as it is, a file by replacing it
/// whole. False when it could not, after saying so on `err`.
bool writeWhole(const ReportTarget& target, const char* report, const std::string& document,
                std::ostream& err) {
  std::string reason;
  if (target.isStream()) {
    // A FIFO or device is written in place, since replacing it by a regular file would cut off
    // whoever reads it.
    const int error = writeIntoStream(target.path(), document);
    if (error != 0) reason = std::strerror(error);
  } else {
    try {
      // The write goes to replacedPath, so a link at the given path stays a link and only the file
      // it leads to is replaced.
      writeFileAtomically(target.replacedPath(), document);
    } catch (const std::system_error& error) {
      reason = error.code().message();
    }
  }
  if (reason.empty()) return true;
  err << "mxdiff: cannot write the " << report << " '" << target.path() << "': " << reason << '\n'
      << std::flush;
  return false;
}

/// `folder` made absolute, when the HTML report can be written there.
std::optional<std::string> htmlFolderOf(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  std::string reason;
  // A status error also leaves the status not existing, so whyNotWritable then decides whether the
  // folder can be made.
  if (!fs::exists(status)) {
    reason = whyNotWritable(folder);
  } else if (!fs::is_directory(status)) {
    reason = "it is not a folder";
  } else if (access(folder.c_str(), W_OK | X_OK) != 0) {
    reason = "the folder is not writable";
  }
  if (!reason.empty()) throw setupError("cannot write the --report folder '" + folder + "': " + reason);
  // Made absolute so that the JUnit link to index.html is the absolute path linkTo expects.
  return fs::absolute(folder).lexically_normal().string();
}

/// Writes the results beside the HTML report in `folder`, for a later accept
/// or review. False when it could not, after saying so on `err`.
bool writeSavedResults(const std::string& folder, const ReviewModel& model, std::ostream& err) {
  const std::string path = (fs::path(folder) / PendingOutputs::kResultsFile).string();
  try {
    std::error_code ignored;  // a folder that cannot be made fails the write, which says why
    fs::create_directories(folder, ignored);
    writeFileAtomically(path, JsonReport(model).document());
    return true;
  } catch (const std::system_error& error) {
    err << "mxdiff: cannot write the JSON report '" << path << "': " << error.code().message() << '\n'
        << std::flush;
    return false;
  }
}

/// Renders the HTML report of `model` into `folder`. False when it could not, after saying so on `err`.
bool writeHtml(const std::string& folder, const ReviewModel& model, std::ostream& err) {
  try {
    HtmlReport(model).write(folder);
    return true;
  } catch (const std::exception& error) {
    err << "mxdiff: cannot write the HTML report '" << folder << "': " << error.what() << '\n' << std::flush;
    return false;
  }
}

}  // namespace

RunReports::Targets RunReports::check(const std::string& summaryPath, const std::string& junitPath,
                                      const std::string& jsonPath, const std::string& htmlFolder) {
  // The braced list builds the targets left to right, so the first option whose check throws is
  // the one reported.
  Targets targets{targetOf("--summary", summaryPath), targetOf("--junit", junitPath),
                  targetOf("--json", jsonPath), htmlFolderOf(htmlFolder)};
  // The HTML folder is left out here: only the three file reports are compared pairwise.
  const struct {
    const char* option;
    const std::optional<ReportTarget>& target;
  } reports[] = {{"--summary", targets.summary}, {"--junit", targets.junit}, {"--json", targets.json}};
  // Each pair is compared once; for example --summary and --json both given as out.xml fail with
  // both options and paths named.
  for (auto first = std::begin(reports); first != std::end(reports); ++first) {
    for (auto second = first + 1; second != std::end(reports); ++second) {
      if (first->target && second->target && first->target->isSameFileAs(*second->target)) {
        throw setupError(std::string(first->option) + " '" + first->target->path() + "' and " +
                         second->option + " '" + second->target->path() +
                         "' name the same file: each report needs its own");
      }
    }
  }
  return targets;
}

// m_junit is declared before m_model, so it copies run.suiteRoots before run is moved into the
// model.
RunReports::RunReports(Targets targets, NewOutputPolicy newOutputs, RunDescription run)
    : m_targets(std::move(targets)),
      m_junit(newOutputs, run.suiteRoots),
      // The JSON report needs every result; the HTML report alone, the failures and a few others.
      m_model(std::move(run), m_targets.json ? KeptTests::Every : KeptTests::WhatTheHtmlReportShows) {
  if (m_targets.htmlFolder) m_junit.linkTo((fs::path(*m_targets.htmlFolder) / "index.html").string());
  if (!m_targets.summary) return;
  // Opening the summary here makes its failure a set-up error, raised before any test runs.
  m_summary = std::make_unique<MxDiffFileLog>(m_targets.summary->path().c_str());
  const std::string failure = m_summary->failure();
  if (!failure.empty()) throw setupError(failure);
}

RunReports::~RunReports() = default;

void RunReports::keepPendingOutputs(std::uint64_t limit) {
  // Pending outputs live only beside an HTML report, so without one m_pending stays empty.
  if (m_targets.htmlFolder) m_pending.emplace(*m_targets.htmlFolder, limit);
}

void RunReports::listenTo(SuiteRun& run) {
  if (!m_summary) return;
  run.addListener(m_summary.get());
  // Tells add() not to replay results that the listener already hears, which would put each of
  // them into the summary twice.
  m_summaryHearsRun = true;
}

void RunReports::add(const TestOutcome& outcome) {
  if (m_summary && !m_summaryHearsRun) {
    for (const ResultRecord& result : outcome.results) replayResult(result, *m_summary);
  }
  if (m_targets.junit) m_junit.add(outcome);
  // Without a JSON or HTML report the model is not built at all.
  if (!m_targets.json && !m_targets.htmlFolder) return;
  const std::optional<TestOutcome> pending =
      m_pending ? m_pending->withPendingOutputs(outcome) : std::nullopt;
  m_model.add(pending ? *pending : outcome);
}

void RunReports::addNotVerified(const std::string& test, const std::vector<std::string>& formats,
                                const std::string& why) {
  if (m_targets.junit) m_junit.addNotVerified(test, formats, why);
  if (m_targets.json || m_targets.htmlFolder) m_model.addNotVerified(test, formats, why);
}

void RunReports::addUnread(const UnreadMasters& unread, UnreadMasterPolicy policy) {
  if (m_targets.junit) m_junit.addUnread(unread.masters, policy);
  if (m_targets.json || m_targets.htmlFolder) m_model.addUnread(unread);
}

bool RunReports::checkSummary(std::ostream& err) {
  const std::string failure = m_summary ? m_summary->failure() : std::string();
  if (failure.empty()) return true;
  // The message is shown only once, but every later call still returns false.
  if (!m_summaryFailureShown) err << "mxdiff: " << failure << '\n' << std::flush;
  m_summaryFailureShown = true;
  return false;
}

bool RunReports::finish(std::ostream& err) {
  // Closing first lets a failure while closing count in checkSummary.
  if (m_summary) m_summary->close();
  bool written = checkSummary(err);
  if (m_targets.junit)
    written = writeWhole(*m_targets.junit, "JUnit report", m_junit.document(), err) && written;
  if (!m_targets.json && !m_targets.htmlFolder) return written;
  const ReviewModel& model = m_model.model();
  if (m_targets.json)
    written = writeWhole(*m_targets.json, "JSON report", JsonReport(model).document(), err) && written;
  // m_pending is set only when htmlFolder is, so dereferencing the folder here is sound.
  if (m_pending) written = writeSavedResults(*m_targets.htmlFolder, model, err) && written;
  if (m_targets.htmlFolder) written = writeHtml(*m_targets.htmlFolder, model, err) && written;
  return written;
}

}  // namespace mxcli
