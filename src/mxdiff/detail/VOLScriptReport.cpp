/*
 * Formats the text that frames a script run. banner() and summary() build 80-column lines in
 * string streams. Counts sums the test cases plus the "Other" case, and failed() uses the same
 * sums. The widths are fixed around the 25-character timestamp from timeStamp().
 */
#include "mxdiff/detail/VOLScriptReport.h"

#include <ctime>
#include <iomanip>
#include <sstream>

#include "mxdiff/harness/VOLTestCase.h"

namespace {

constexpr int kMinimal = 1;
constexpr int kConcise = 2;
constexpr int kNormal = 3;

const std::string kFrameLine(80, '=');
// Both this rule and the title line are 80 characters, like kFrameLine.
const std::string kRuleLine = "=" + std::string(78, '-') + "=";
const std::string kTitleLine = "= VOL Test Harness v1.3" + std::string(56, ' ') + "=";

struct Counts {
  int scriptErrors = 0;
  int checksFailed = 0;
  int checksPassed = 0;
  int checksWarned = 0;

  explicit Counts(const VOLTestCase& test)
      : scriptErrors(test.getScriptErrors()),
        checksFailed(test.getChecksFailed()),
        checksPassed(test.getChecksPassed()),
        checksWarned(test.getChecksWarned()) {}

  static Counts totals(const VOLScriptReport::TestCases& tests, const VOLTestCase& other) {
    Counts sum(other);
    for (const auto& test : tests) sum.add(Counts(*test));
    return sum;
  }

  void add(const Counts& other) {
    scriptErrors += other.scriptErrors;
    checksFailed += other.checksFailed;
    checksPassed += other.checksPassed;
    checksWarned += other.checksWarned;
  }
  bool isFail() const { return scriptErrors + checksFailed > 0; }
  // Both verdicts are 7 characters, so rows stay aligned.
  const char* verdict() const { return isFail() ? ">> FAIL" : "   PASS"; }
};

void writeRow(std::ostream& out, const std::string& name, const Counts& counts) {
  // Names are cut to 30 characters; with four 8-wide counts, 6 blanks, a 7-character verdict and "
  // =", a row comes to 80 columns.
  out << "= " << std::left << std::setw(30) << name.substr(0, 30) << std::right << " ";
  for (const int count :
       {counts.scriptErrors, counts.checksFailed, counts.checksPassed, counts.checksWarned}) {
    out << "   " << std::setw(5) << count;
  }
  out << "      " << counts.verdict() << " =\n";
}

// A line of `label` and `value`, the value left-aligned in `width` columns.
void writeField(std::ostream& out, const char* label, const std::string& value, int width) {
  // The widths callers pass give 80 columns: the 20-character "= Test Description: " plus 53 plus
  // "      =" is 80.
  out << label << std::left << std::setw(width) << value << std::right << "      =\n";
}

}  // namespace

std::string VOLScriptReport::timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::string text = std::asctime(std::localtime(&now));
  // asctime ends its 25 characters with a newline; turning it into a blank keeps the length the
  // frame widths count on.
  text.back() = ' ';
  return text;
}

std::string VOLScriptReport::banner(int logLevel, const char* description,
                                    const std::optional<std::string>& logFileName,
                                    const std::string& started) {
  std::ostringstream out;
  // Only level 1 gets the short banner; every other level, 0 included, gets the framed one, and
  // level 2 alone leaves out the description.
  if (logLevel == kMinimal) {
    out << kTitleLine << "\n";
    out << "=     Test Started: " << started << std::string(34, ' ') << "=\n";
    return out.str();
  }
  out << kFrameLine << "\n" << kTitleLine << "\n" << kRuleLine << "\n";
  if (logLevel != kConcise) writeField(out, "= Test Description: ", description ? description : "None", 53);
  if (logFileName) writeField(out, "= Log File: ", logFileName->empty() ? "None" : *logFileName, 61);
  out << "=  Test Started: " << started << std::string(37, ' ') << "=\n";
  out << kFrameLine << "\n";
  return out.str();
}

bool VOLScriptReport::failed(const TestCases& tests, const VOLTestCase& other) {
  return Counts::totals(tests, other).isFail();
}

std::string VOLScriptReport::summary(int logLevel, const TestCases& tests, const VOLTestCase& other,
                                     const std::string& finished) {
  // Unlike banner(), the summary is empty below level 1.
  if (logLevel < kMinimal) return "";
  const Counts totals = Counts::totals(tests, other);
  std::ostringstream out;
  if (logLevel == kMinimal) {
    out << "= Test Finished: " << finished << "              TEST RESULT:   " << totals.verdict() << " =\n";
    return out.str();
  }
  // Level 2 shows only the totals row, under headings without the "Test Case" label; level 3 and
  // above adds one row per test case and then the Other row.
  const bool perTestRows = logLevel >= kNormal;
  out << kFrameLine << "\n";
  out << "= Test Finished: " << finished << std::string(37, ' ') << "=\n";
  out << kRuleLine << "\n";
  if (perTestRows) {
    out << "= Test                             Script  Checks  Checks  Checks        TEST  =\n";
    out << "= Case                             Errors  Failed  Passed  Warned       RESULT =\n";
  } else {
    out << "=                                  Script  Checks  Checks  Checks        TEST  =\n";
    out << "=                                  Errors  Failed  Passed  Warned       RESULT =\n";
  }
  out << kRuleLine << "\n";
  if (perTestRows) {
    for (const auto& test : tests) writeRow(out, test->getName(), Counts(*test));
    writeRow(out, "Other", Counts(other));
  }
  out << kRuleLine << "\n";
  writeRow(out, "TOTALS", totals);
  out << kFrameLine << "\n";
  return out.str();
}
