#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "review/ResultRecord.h"
#include "review/RunVerdict.h"
#include "review/UnreadMasters.h"

namespace mxcli {

/// How the console looks (see terminalStyle()).
struct ConsoleStyle {
  bool colour = false;
  bool progress = false;
  /// Only failures, errors, outputs without masters and the closing line, the
  /// failures listed again before it.
  bool quiet = false;
  std::size_t width = 80;       ///< terminal columns, for the progress line
  std::size_t formatWidth = 0;  ///< format names are padded to this width, so that paths line up
};

/// Prints one line per result on standard output (with an excerpt of both
/// normalized texts under a failure after normalization), a warning line for a
/// test without masters, library errors on standard error, a progress line
/// while a terminal waits, the masters no selected format reads, and the
/// closing count. Quiet, it leaves out the PASS, WARN and NOTE lines and the
/// unread masters that do not count, and lists every failure again before the count.
/// What counts as a failure, and the count, it takes from the run's verdict.
class ConsoleReporter {
 public:
  /// Columns the excerpt of a normalized difference may take after its label.
  static constexpr std::size_t kExcerptWidth = 86;

  /// `verdict` outlives the reporter; finish() prints its count.
  ConsoleReporter(std::ostream& out, std::ostream& err, ConsoleStyle style, const RunVerdict& verdict);

  /// Shows that test `number` of `count` is being verified (terminal only).
  void startTest(std::size_t number, std::size_t count, const std::string& test);
  void reportTest(const TestOutcome& outcome);
  /// Prints a line per unread master, and the count of the other files.
  void reportUnread(const UnreadMasters& unread);
  /// Prints "N passed, M failed" (", U unread" when masters were unread),
  /// after the failures again when quiet.
  void finish();

 private:
  void clearProgress();
  std::string coloured(const char* text, const char* colourCode) const;
  std::string padded(const std::string& format) const;
  void reportResult(const ResultRecord& result);
  void reportNewOutput(const ResultRecord& output);
  void reportError(const std::string& test, const ResultRecord& error);
  /// Keeps `line` for the list of failures at the end, when quiet.
  void keepFailure(std::string line);

  std::ostream& m_out;
  std::ostream& m_err;
  ConsoleStyle m_style;
  const RunVerdict& m_verdict;
  bool m_progressShown = false;
  std::vector<std::string> m_failures;  // their first lines, for the list at the end
};

}  // namespace mxcli
