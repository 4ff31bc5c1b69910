/*
 * Builds a JUnit XML document for the run. add, addNotVerified and addUnread only collect suites
 * and unread masters; document() renders everything at once. Each suite, one per test file, gets
 * its own RunVerdict made from the shared policies. Its counts, and the failure, error or skipped
 * element chosen for each result, therefore reflect that test alone, and the totals on
 * <testsuites> are their sums. Class names come from the test's path below the first suite root
 * that contains it, dotted.
 */
#include "cli/report/JUnitReport.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "cli/report/XmlText.h"
#include "review/FirstDifferenceText.h"
#include "review/UtcTime.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

/// A result that is reported but counted neither way: a skipped test case.
bool isSkipped(const ResultRecord& result, const RunVerdict& verdict) {
  // Noted is the standing the verdict gives to results it reports without counting.
  return verdict.standingOf(result) == Standing::Noted;
}

struct Counts {
  std::size_t tests = 0;
  std::size_t failures = 0;
  std::size_t errors = 0;
  std::size_t skipped = 0;
  double seconds = 0;

  /// The counts of a suite whose test cases `verdict` counted, which took `seconds`.
  static Counts of(const RunVerdict& verdict, double seconds) {
    // skipped is taken from the verdict's notCounted.
    return {verdict.total(), verdict.failures(), verdict.errors(), verdict.notCounted(), seconds};
  }
  void add(const Counts& other) {
    tests += other.tests;
    failures += other.failures;
    errors += other.errors;
    skipped += other.skipped;
    seconds += other.seconds;
  }
};

/// Seconds with milliseconds, as the JUnit schema writes a time ("12.345").
std::string timeText(double seconds) {
  char text[32];
  // Three decimals, so 1.5 seconds gives "1.500".
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

/// This machine's name; empty when it cannot be had.
std::string hostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the zero-filled buffer leaves a final zero, so even a cut-off name
  // ends in a terminator.
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

/// The counts and time of a suite, or of the whole report (`ofSuite` false),
/// which the schema CI servers use gives no count of skipped test cases.
std::string countAttributes(const Counts& counts, bool ofSuite) {
  // Suites that skip nothing keep the attributes they always had.
  const std::string skipped =
      counts.skipped == 0 || !ofSuite ? std::string() : " skipped=\"" + std::to_string(counts.skipped) + "\"";
  // The whole report (ofSuite false) never carries skipped, and a suite carries it only when it is
  // above zero.
  return " tests=\"" + std::to_string(counts.tests) + "\" failures=\"" + std::to_string(counts.failures) +
         "\" errors=\"" + std::to_string(counts.errors) + "\"" + skipped + " time=\"" +
         timeText(counts.seconds) + "\"";
}

/// A test file's path as a dotted class name, the way CI servers group test
/// cases: "../suite/finance/Q1Sales.spec" gives "suite.finance.Q1Sales".
std::string dottedName(const std::string& test) {
  std::string name;
  std::string::size_type start = 0;
  // `<=` lets an empty path or a path ending in '/' still run once. For
  // "../suite/finance/Q1Sales.spec" the parts are "..", "suite", "finance" and "Q1Sales.spec".
  // ".." is dropped, and the last part is cut at its final '.', giving "suite.finance.Q1Sales".
  while (start <= test.size()) {
    std::string::size_type end = test.find('/', start);
    if (end == std::string::npos) end = test.size();
    std::string part = test.substr(start, end - start);
    // Only the last part loses its extension. A last part without '.' gives npos from rfind, and
    // min keeps it whole.
    if (end == test.size()) part = part.substr(0, std::min(part.size(), part.rfind('.')));
    if (!part.empty() && part != "." && part != "..") name += (name.empty() ? "" : ".") + part;
    start = end + 1;
  }
  // When every part was dropped, as for "" or "..", the path itself is returned.
  return name.empty() ? test : name;
}

// rfind gives npos when there is no '/', and npos + 1 wraps to 0, so the whole path is returned.
std::string fileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

/// Where the first difference lies, counted from 1 as cmp counts: the byte of
/// the normalized texts, and the line and column in each file as stored.
std::string firstDifferenceOf(const ResultRecord& result) {
  std::string where;
  if (result.excerpt)
    where = "byte " + std::to_string(result.excerpt->position + 1) + " of the normalized texts";
  if (const std::optional<FirstDifference>& first = result.review.firstDifference) {
    where += (where.empty() ? "" : ", ") + describe(*first);
  }
  return where.empty() ? where : "first difference at " + where;
}

std::string messageOf(const ResultRecord& result) {
  const std::string kind = describe(result.kind);
  // A new output has no master to compare with, so the message names the master it would have.
  if (result.kind == ResultKind::NewOutput)
    return kind + ": " + result.actual + " (its master would be " + result.master + ")";
  const std::string because = result.reason.empty() ? "" : ": " + result.reason;
  const std::string where = firstDifferenceOf(result);
  return kind + because + (where.empty() ? "" : ": " + where) + ": " + result.master + " vs " + result.actual;
}

void writeTestCaseStart(std::ostream& xml, const std::string& testClass, const std::string& name,
                        double seconds) {
  xml << "    <testcase classname=\"" << xmlEscape(testClass) << "\" name=\"" << xmlEscape(name)
      << "\" time=\"" << timeText(seconds) << "\"";
}

void writeNoMasters(std::ostream& xml, const std::string& testClass) {
  writeTestCaseStart(xml, testClass, "no masters", 0);
  xml << ">\n      <skipped message=\"no masters for the selected formats\"/>\n    </testcase>\n";
}

void writeTestCase(std::ostream& xml, const std::string& testClass, const ResultRecord& result,
                   const RunVerdict& verdict, const std::string& page) {
  writeTestCaseStart(xml, testClass,
                     result.kind == ResultKind::Error ? result.format + ": error"
                                                      : result.format + ": " + fileName(result.master),
                     result.seconds);
  // A passed result is a self-closing testcase with no child element.
  if (result.isPassed()) {
    xml << "/>\n";
    return;
  }
  xml << ">\n";
  if (isSkipped(result, verdict)) {
    xml << "      <skipped message=\"" << xmlEscape(messageOf(result)) << "\"/>\n";
  } else if (result.kind == ResultKind::Error) {
    xml << "      <error type=\"error\" message=\"" << xmlEscape(result.errorMessage) << "\">"
        << xmlEscape(result.errorDetail) << "</error>\n";
  } else {
    const std::string kind = describe(result.kind);
    std::string details = "master: " + result.master + "\nactual: " + result.actual + "\n";
    if (result.excerpt) {
      details += "\nfirst difference at byte " + std::to_string(result.excerpt->position + 1) +
                 ":\nmaster: " + result.excerpt->master + "\nactual: " + result.excerpt->actual +
                 "\n        " + std::string(result.excerpt->column, ' ') + "^\n";
    }
    // A comparison that could not run says nothing about the contents: an error, not a failure.
    const char* element = verdict.standingOf(result) == Standing::Error ? "error" : "failure";
    xml << "      <" << element << " type=\"" << xmlEscape(kind) << "\" message=\""
        << xmlEscape(messageOf(result)) << "\">" << xmlEscape(details) << "</" << element << ">\n";
  }
  // The [[ATTACHMENT|...]] marker in system-out is written only when a page is set and the result
  // is not skipped.
  if (!page.empty() && !isSkipped(result, verdict))
    xml << "      <system-out>[[ATTACHMENT|" << xmlEscape(page) << "]]</system-out>\n";
  xml << "    </testcase>\n";
}

void writeUnreadMaster(std::ostream& xml, const std::string& testClass, const UnreadMaster& master,
                       const RunVerdict& verdict) {
  std::string formats;
  // Joins the formats with commas: {"html", "xml"} gives "html,xml".
  for (const std::string& format : master.formats) formats += (formats.empty() ? "" : ",") + format;
  writeTestCaseStart(xml, testClass, formats + ": " + fileName(master.master), 0);
  const std::string message = "no selected format reads it: " + master.master;
  xml << ">\n";
  // The unread-master policy decides between a failure element and a skipped one.
  if (verdict.standingOfUnreadMaster() == Standing::Failed) {
    xml << "      <failure type=\"unread master\" message=\"" << xmlEscape(message) << "\">"
        << xmlEscape("master: " + master.master + "\nread by: " + formats + "\n") << "</failure>\n";
  } else {
    xml << "      <skipped message=\"" << xmlEscape(message) << "\"/>\n";
  }
  xml << "    </testcase>\n";
}

void writeSkippedTestCase(std::ostream& xml, const std::string& testClass, const std::string& format,
                          const std::string& why) {
  writeTestCaseStart(xml, testClass, format + ": not verified", 0);
  xml << ">\n"
      << "      <skipped message=\"" << xmlEscape(why) << "\"/>\n"
      << "    </testcase>\n";
}

}  // namespace

// Only the new-output policy is known here; addUnread sets the unread-master policy later. The
// host name is looked up once, at construction.
JUnitReport::JUnitReport(NewOutputPolicy newOutputs, std::vector<std::string> suiteRoots)
    : m_policies{newOutputs}, m_suiteRoots(std::move(suiteRoots)), m_hostname(hostName()) {}

// Empty skipped formats and an empty reason mark a suite as verified in document().
void JUnitReport::add(const TestOutcome& outcome) { m_suites.push_back({outcome, {}, {}}); }

std::string JUnitReport::className(const std::string& test) const {
  const fs::path file = fs::path(test).lexically_normal();
  for (const std::string& root : m_suiteRoots) {
    const fs::path below = file.lexically_relative(fs::path(root).lexically_normal());
    // An empty relative path, which means different roots, or one starting with ".." means the
    // test is not below this root, so the next root is tried. With root "suite",
    // "suite/finance/Q1.spec" gives "finance/Q1.spec" and then "finance.Q1".
    if (below.empty() || *below.begin() == "..") continue;
    // A test given as a file is its own root: its name is what is left.
    return dottedName(below == "." ? file.filename().string() : below.string());
  }
  // No root contains the test, so its whole path is dotted.
  return dottedName(test);
}

void JUnitReport::addNotVerified(const std::string& test, const std::vector<std::string>& formats,
                                 const std::string& why) {
  // The outcome has no results and no start time. Its non-empty format list sends it to addNotRun
  // in document().
  m_suites.push_back({{test, {}, std::nullopt}, formats, why});
}

void JUnitReport::addUnread(const std::vector<UnreadMaster>& masters, UnreadMasterPolicy policy) {
  m_unread.insert(m_unread.end(), masters.begin(), masters.end());
  // The policy of the last call applies to every unread master collected.
  m_policies.unreadMasters = policy;
}

std::string JUnitReport::document() const {
  // A multimap lets one test have several unread masters. The pointers refer to m_unread, which is
  // not changed while document() runs.
  std::multimap<std::string, const UnreadMaster*> unreadOfTest;
  for (const UnreadMaster& master : m_unread) unreadOfTest.emplace(master.test, &master);
  // Each suite is a run of its own to the CI server: its verdict counts its test cases.
  std::vector<RunVerdict> verdicts(m_suites.size(), RunVerdict(m_policies));
  std::vector<Counts> counts;
  Counts total;
  for (std::size_t index = 0; index < m_suites.size(); ++index) {
    const Suite& suite = m_suites[index];
    if (suite.skippedFormats.empty()) {
      verdicts[index].add(suite.outcome);
    } else {
      verdicts[index].addNotRun(suite.skippedFormats);
    }
    // Each suite's verdict also counts that test's unread masters.
    verdicts[index].addUnreadMasters(unreadOfTest.count(suite.outcome.test));
    double seconds = 0;
    // A suite's time is the sum of its results' times, so a suite that was not verified takes 0.
    for (const ResultRecord& result : suite.outcome.results) seconds += result.seconds;
    counts.push_back(Counts::of(verdicts[index], seconds));
    total.add(counts[index]);
  }
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<testsuites name=\"mxdiff\"" << countAttributes(total, false) << ">\n";
  for (std::size_t index = 0; index < m_suites.size(); ++index) {
    const Suite& suite = m_suites[index];
    xml << "  <testsuite name=\"" << xmlEscape(suite.outcome.test) << "\""
        << countAttributes(counts[index], true);
    if (suite.outcome.started) xml << " timestamp=\"" << utcTimestamp(*suite.outcome.started) << "\"";
    if (!m_hostname.empty()) xml << " hostname=\"" << xmlEscape(m_hostname) << "\"";
    xml << " file=\"" << xmlEscape(suite.outcome.test) << "\"";
    // A suite whose verdict counted no test case is written self-closing, with no testcase
    // children.
    if (counts[index].tests == 0) {
      xml << "/>\n";
      continue;
    }
    xml << ">\n";
    const std::string testClass = className(suite.outcome.test);
    // The "no masters" test case is written only for a verified suite whose outcome has no
    // masters.
    if (suite.skippedFormats.empty() && suite.outcome.hasNoMasters()) writeNoMasters(xml, testClass);
    for (const ResultRecord& result : suite.outcome.results)
      writeTestCase(xml, testClass, result, verdicts[index], m_page);
    for (const std::string& format : suite.skippedFormats)
      writeSkippedTestCase(xml, testClass, format, suite.whySkipped);
    // equal_range yields this test's unread masters; since C++11, a multimap keeps equal keys in
    // insertion order.
    const auto [first, last] = unreadOfTest.equal_range(suite.outcome.test);
    for (auto unread = first; unread != last; ++unread)
      writeUnreadMaster(xml, testClass, *unread->second, verdicts[index]);
    xml << "  </testsuite>\n";
  }
  xml << "</testsuites>\n";
  return xml.str();
}

}  // namespace mxcli
