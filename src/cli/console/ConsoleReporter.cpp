/*
 * Writes a run's results to the console as they arrive. startTest draws a progress line that is
 * overwritten in place, and each report call first erases it through clearProgress. Results go to
 * the output stream, and library errors to the error stream. The standing of each result, and
 * finish()'s closing count, come from the shared RunVerdict. When quiet, keepFailure collects the
 * failing lines so that finish(), called last, lists them again.
 */
#include "cli/console/ConsoleReporter.h"

#include "review/ConsoleText.h"
#include "review/FirstDifferenceText.h"

namespace mxcli {
namespace {

constexpr const char* kGreen = "\033[32m";
constexpr const char* kRed = "\033[31m";
constexpr const char* kYellow = "\033[33m";
constexpr const char* kReset = "\033[0m";
// A carriage return followed by the ANSI erase-to-end-of-line sequence, so the next text replaces
// the progress line.
constexpr const char* kEraseLine = "\r\033[K";
constexpr const char* kIndent = "      ";

}  // namespace

ConsoleReporter::ConsoleReporter(std::ostream& out, std::ostream& err, ConsoleStyle style,
                                 const RunVerdict& verdict)
    : m_out(out), m_err(err), m_style(style), m_verdict(verdict) {}

void ConsoleReporter::startTest(std::size_t number, std::size_t count, const std::string& test) {
  if (!m_style.progress) return;
  std::string line = "[" + std::to_string(number) + "/" + std::to_string(count) + "] ";
  // A line longer than the terminal would wrap, and "\r" could not take it back.
  const std::size_t room = m_style.width > line.size() + 4 ? m_style.width - line.size() - 1 : 3;
  const std::string shown = shownOnConsole(test);
  // The end of the name is the part kept.
  line += shown.size() <= room ? shown : "..." + shown.substr(shown.size() - (room - 3));
  m_out << kEraseLine << line << std::flush;
  m_progressShown = true;
}

void ConsoleReporter::clearProgress() {
  if (!m_progressShown) return;
  m_out << kEraseLine << std::flush;
  m_progressShown = false;
}

std::string ConsoleReporter::coloured(const char* text, const char* colourCode) const {
  return m_style.colour ? std::string(colourCode) + text + kReset : std::string(text);
}

// Names already as long as formatWidth are returned unchanged, so a longer name pushes its paths
// out of line.
std::string ConsoleReporter::padded(const std::string& format) const {
  return format.size() < m_style.formatWidth ? format + std::string(m_style.formatWidth - format.size(), ' ')
                                             : format;
}

void ConsoleReporter::reportTest(const TestOutcome& outcome) {
  clearProgress();
  if (outcome.hasNoMasters() && !m_style.quiet)
    m_out << coloured("WARN", kYellow) << "  " << shownOnConsole(outcome.test) << ": no masters\n";
  for (const ResultRecord& result : outcome.results) {
    // Parse messages are dropped only for a passed result in quiet mode.
    if (!m_style.quiet || !result.isPassed()) m_out << result.parseMessages;
    if (result.kind == ResultKind::Error) {
      reportError(outcome.test, result);
    } else if (result.kind == ResultKind::NewOutput) {
      reportNewOutput(result);
    } else {
      reportResult(result);
    }
  }
  m_out.flush();
}

void ConsoleReporter::reportResult(const ResultRecord& result) {
  const Standing standing = m_verdict.standingOf(result);
  const bool passed = standing == Standing::Passed;
  if (passed && m_style.quiet) return;
  // ERROR here is for a result whose standing is Error although its kind is not; results of kind
  // Error go through reportError instead.
  const char* label = passed ? "PASS" : standing == Standing::Error ? "ERROR" : "FAIL";
  std::string line = coloured(label, passed ? kGreen : kRed) + "  " + padded(result.format) + "  " +
                     shownOnConsole(result.master) + " vs " + shownOnConsole(result.actual);
  if (!passed) line += std::string(": ") + describe(result.kind);
  if (!result.reason.empty()) line += ": " + shownOnConsole(result.reason);
  if (const std::optional<FirstDifference>& first = result.review.firstDifference) {
    line += ": " + describe(*first);
  }
  m_out << line << '\n';
  if (!passed) keepFailure(line);
  if (result.excerpt) {
    m_out << kIndent << "master: " << result.excerpt->master << '\n'
          << kIndent << "actual: " << result.excerpt->actual << '\n'
          << kIndent << "        " << std::string(result.excerpt->column, ' ') << "^\n";
  }
}

void ConsoleReporter::reportNewOutput(const ResultRecord& output) {
  // A new output is red and kept as a failure only when the verdict counts it as Failed. Otherwise
  // it is yellow, and it is printed even when quiet.
  const bool counted = m_verdict.standingOf(output) == Standing::Failed;
  const std::string line = coloured("NEW", counted ? kRed : kYellow) + "  " + padded(output.format) + "  " +
                           shownOnConsole(output.actual) + ": " + describe(output.kind);
  m_out << line << '\n';
  if (counted) keepFailure(line);
}

void ConsoleReporter::reportUnread(const UnreadMasters& unread) {
  clearProgress();
  const bool counted = m_verdict.standingOfUnreadMaster() == Standing::Failed;
  for (const UnreadMaster& master : unread.masters) {
    const std::string line = coloured("UNREAD", counted ? kRed : kYellow) + "  " +
                             shownOnConsole(master.master) + ": no selected format reads it";
    // Unread masters that count are printed and kept even when quiet; those that do not count are
    // dropped when quiet.
    if (counted) {
      keepFailure(line);
    } else if (m_style.quiet) {
      continue;
    }
    m_out << line << '\n';
  }
  // Both NOTE lines are left out when quiet.
  if (m_style.quiet) return;
  if (unread.ofFormatsLeftOut > 0)
    m_out << "NOTE  masters of formats left out with -f, not verified: " << unread.ofFormatsLeftOut << '\n';
  if (unread.otherFiles > 0)
    m_out << "NOTE  other files in the masters folders, which no format reads: " << unread.otherFiles << '\n';
}

void ConsoleReporter::reportError(const std::string& test, const ResultRecord& error) {
  // Keep the order of the two streams when both go to one place.
  m_out.flush();
  const std::string line = "ERROR  " + padded(error.format) + "  " + shownOnConsole(test) + ": " +
                           shownOnConsole(error.errorMessage);
  m_err << line << '\n';
  keepFailure(line);
  // Prints errorDetail one line at a time, each prefixed "at ". "a\nb" gives "at a" and "at b". A
  // trailing newline adds no empty line, because the loop stops once start reaches the size.
  std::string::size_type start = 0;
  while (start < error.errorDetail.size()) {
    const std::string::size_type end = error.errorDetail.find('\n', start);
    m_err << kIndent << "at " << error.errorDetail.substr(start, end - start) << '\n';
    if (end == std::string::npos) break;
    start = end + 1;
  }
  m_err.flush();
}

// Outside quiet mode the line has already been printed, and nothing is kept.
void ConsoleReporter::keepFailure(std::string line) {
  if (m_style.quiet) m_failures.push_back(std::move(line));
}

void ConsoleReporter::finish() {
  clearProgress();
  if (!m_failures.empty()) {
    m_out << "\nFailures:\n";
    for (const std::string& line : m_failures) m_out << "  " << line << '\n';
  }
  // Errors are counted with failures in the "failed" figure.
  m_out << m_verdict.passed() << " passed, " << m_verdict.failures() + m_verdict.errors() << " failed";
  if (m_verdict.unreadMasters() > 0) m_out << ", " << m_verdict.unreadMasters() << " unread";
  m_out << '\n' << std::flush;
}

}  // namespace mxcli
