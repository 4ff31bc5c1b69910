/*
 * Turns the collected test outcomes into a JUnit XML document. add only stores outcomes. document
 * walks them twice: first to total the counts that the root element carries, then to write one
 * testsuite per outcome, each with its own counts and one testcase per result. A passed result
 * becomes an empty testcase. Other results carry a skipped, error or failure child, and the
 * message of that child is built by messageOf.
 */
#include "cli/JUnitReport.h"

#include <algorithm>
#include <sstream>

#include "cli/XmlText.h"

namespace mxcli {
namespace {

/// An output that no master checks, reported but not counted as a failure.
bool isSkipped(const ResultRecord& result, NewOutputPolicy newOutputs) {
  // Only under the Warn policy; under any other policy a new output falls through to the remaining
  // checks.
  return result.kind == ResultKind::NewOutput && newOutputs == NewOutputPolicy::Warn;
}

struct Counts {
  std::size_t tests = 0;
  std::size_t failures = 0;
  std::size_t errors = 0;
  std::size_t skipped = 0;

  // Each result is one test, counted as an error first, then as skipped, then as a failure unless
  // it passed; a passed result adds to tests alone.
  void add(const ResultRecord& result, NewOutputPolicy newOutputs) {
    ++tests;
    if (result.isError()) {
      ++errors;
    } else if (isSkipped(result, newOutputs)) {
      ++skipped;
    } else if (!result.isPassed()) {
      ++failures;
    }
  }
  void add(const TestOutcome& outcome, NewOutputPolicy newOutputs) {
    // A test without masters stands as one skipped test, matching the single testcase that
    // writeNoMasters writes.
    if (outcome.hasNoMasters()) {
      ++tests;
      ++skipped;
    }
    for (const ResultRecord& result : outcome.results) add(result, newOutputs);
  }
};

// The leading space lets the result be appended right after an element name.
std::string countAttributes(const Counts& counts) {
  return " tests=\"" + std::to_string(counts.tests) + "\" failures=\"" + std::to_string(counts.failures) +
         "\" errors=\"" + std::to_string(counts.errors) + "\" skipped=\"" + std::to_string(counts.skipped) +
         "\"";
}

/// The test file as a dotted class name, the way CI servers group test cases:
/// "../suite/finance/Q1Sales.spec" gives "suite.finance.Q1Sales".
std::string className(const std::string& test) {
  // Splits on '/', drops empty, "." and ".." parts, and cuts the last part at its final dot. A
  // last part without a dot stays whole, because rfind gives npos and min keeps the full size;
  // "x/.spec" gives "x". When nothing remains, as for "..", the path itself is returned.
  std::string name;
  std::string::size_type start = 0;
  // The <= makes the loop also visit the part after the last '/', which is empty when the path
  // ends with '/'.
  while (start <= test.size()) {
    std::string::size_type end = test.find('/', start);
    if (end == std::string::npos) end = test.size();
    std::string part = test.substr(start, end - start);
    if (end == test.size()) part = part.substr(0, std::min(part.size(), part.rfind('.')));
    if (!part.empty() && part != "." && part != "..") name += (name.empty() ? "" : ".") + part;
    start = end + 1;
  }
  return name.empty() ? test : name;
}

// Without a '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is returned.
std::string fileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string messageOf(const ResultRecord& result) {
  const std::string kind = describe(result.kind);
  // A new output was compared with nothing, so the message names the path its master would have.
  if (result.kind == ResultKind::NewOutput)
    return kind + ": " + result.actual + " (its master would be " + result.master + ")";
  const std::string because = result.reason.empty() ? "" : ": " + result.reason;
  return kind + because + ": " + result.master + " vs " + result.actual;
}

void writeTestCaseStart(std::ostream& xml, const std::string& testClass, const std::string& name) {
  xml << "    <testcase classname=\"" << xmlEscape(testClass) << "\" name=\"" << xmlEscape(name) << "\"";
}

void writeNoMasters(std::ostream& xml, const std::string& testClass) {
  writeTestCaseStart(xml, testClass, "no masters");
  xml << ">\n      <skipped message=\"no masters for the selected formats\"/>\n    </testcase>\n";
}

void writeTestCase(std::ostream& xml, const std::string& testClass, const ResultRecord& result,
                   NewOutputPolicy newOutputs) {
  // An error record names no master file, so its test case is named after the format alone.
  writeTestCaseStart(xml, testClass,
                     result.kind == ResultKind::Error ? result.format + ": error"
                                                      : result.format + ": " + fileName(result.master));
  if (result.isPassed()) {
    xml << "/>\n";
    return;
  }
  xml << ">\n";
  // Under Warn a new output is written as a skip carrying only its message.
  if (isSkipped(result, newOutputs)) {
    xml << "      <skipped message=\"" << xmlEscape(messageOf(result)) << "\"/>\n";
  } else if (result.kind == ResultKind::Error) {
    // The library's message goes into the attribute and its detail into the element body.
    xml << "      <error type=\"error\" message=\"" << xmlEscape(result.errorMessage) << "\">"
        << xmlEscape(result.errorDetail) << "</error>\n";
  } else {
    const std::string kind = describe(result.kind);
    std::string details = "master: " + result.master + "\nactual: " + result.actual + "\n";
    if (result.excerpt) {
      // The caret line is indented eight spaces, the width of "master: ", so the ^ sits under the
      // recorded column in both lines above it.
      details += "\nfirst difference at byte " + std::to_string(result.excerpt->position) +
                 ":\nmaster: " + result.excerpt->master + "\nactual: " + result.excerpt->actual +
                 "\n        " + std::string(result.excerpt->column, ' ') + "^\n";
    }
    // A comparison that could not run says nothing about the contents: an error, not a failure.
    const char* element = result.isError() ? "error" : "failure";
    xml << "      <" << element << " type=\"" << xmlEscape(kind) << "\" message=\""
        << xmlEscape(messageOf(result)) << "\">" << xmlEscape(details) << "</" << element << ">\n";
  }
  xml << "    </testcase>\n";
}

}  // namespace

JUnitReport::JUnitReport(NewOutputPolicy newOutputs) : m_newOutputs(newOutputs) {}

void JUnitReport::add(const TestOutcome& outcome) { m_outcomes.push_back(outcome); }

std::string JUnitReport::document() const {
  // The root element carries the totals, so every outcome is counted before any suite is written.
  Counts total;
  for (const TestOutcome& outcome : m_outcomes) total.add(outcome, m_newOutputs);
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<testsuites name=\"mxdiff\"" << countAttributes(total) << ">\n";
  for (const TestOutcome& outcome : m_outcomes) {
    Counts counts;
    counts.add(outcome, m_newOutputs);
    // Each suite recounts its own outcome with the same rules as the totals.
    xml << "  <testsuite name=\"" << xmlEscape(outcome.test) << "\"" << countAttributes(counts) << ">\n";
    const std::string testClass = className(outcome.test);
    // The no-masters case comes first, then one testcase per result.
    if (outcome.hasNoMasters()) writeNoMasters(xml, testClass);
    for (const ResultRecord& result : outcome.results) writeTestCase(xml, testClass, result, m_newOutputs);
    xml << "  </testsuite>\n";
  }
  xml << "</testsuites>\n";
  return xml.str();
}

}  // namespace mxcli
