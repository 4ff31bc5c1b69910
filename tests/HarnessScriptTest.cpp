/*
 * Exercises the script lifecycle of VOLTestHarness through a fixture that captures console output:
 * the start banner, the end-of-script summary at log levels 0 to 4, the log file, level-gated
 * writing, and the script errors raised by calls made in the wrong state. Parameterised suites
 * pair a level with the exact text expected, built by joining the fixed banner strings below. Each
 * test drains the captured console with console.take() before the step under test, so every
 * expectation covers only that step's output. Timestamps are masked to a fixed pattern, and every
 * framed line is checked to be 80 characters between '=' borders.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/HarnessFixture.h"
#include "support/TempWorkspace.h"

namespace {

using HarnessScript = HarnessFixture;

// The fixed lines of banner and summary, and rows of the sample script below.
const std::string kFrame =
    "================================================================================\n";
const std::string kRule =
    "=------------------------------------------------------------------------------=\n";
const std::string kTitle =
    "= VOL Test Harness v1.3                                                        =\n";
const std::string kDescription =
    "= Test Description: Nightly regression                                         =\n";
const std::string kNoDescription =
    "= Test Description: None                                                       =\n";
// The start line has two spaces after its border where the finish line has one, and the Minimal
// banner uses its own five-space variant, so these strings cannot be swapped.
const std::string kStarted =
    "=  Test Started: Www Mmm dd hh:mm:ss yyyy                                      =\n";
const std::string kFinished =
    "= Test Finished: Www Mmm dd hh:mm:ss yyyy                                      =\n";
// The Concise header leaves the "Test Case" label blank because that level prints no per-case
// rows, only the totals.
const std::string kConciseHeader =
    "=                                  Script  Checks  Checks  Checks        TEST  =\n"
    "=                                  Errors  Failed  Passed  Warned       RESULT =\n";
const std::string kTableHeader =
    "= Test                             Script  Checks  Checks  Checks        TEST  =\n"
    "= Case                             Errors  Failed  Passed  Warned       RESULT =\n";

// Splits on '\n' with getline, so the newline is dropped, a trailing newline adds no empty last
// element, and any '\r' stays at the end of its line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Holds every line to 80 characters with '=' at both ends; empty text has no lines, so the level-0
// summary "" passes without any check.
void expectFramedLines(const std::string& text) {
  for (const std::string& line : linesOf(text)) {
    EXPECT_EQ(line.size(), 80u) << line;
    EXPECT_EQ(line.front(), '=') << line;
    EXPECT_EQ(line.back(), '=') << line;
  }
}

// ---- Start banner -----------------------------------------------------------

struct BannerCase {
  const char* name;
  int level;
  const char* description;
  std::string expected;
};
// Lets gtest print a failing row by its name alone rather than dumping the struct's bytes.
void PrintTo(const BannerCase& row, std::ostream* out) { *out << row.name; }

class StartBanner : public HarnessFixture, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(StartBanner, IsWrittenToTheConsoleLineByLine) {
  const BannerCase& row = GetParam();
  harness().setLogLevel(row.level);
  harness().startScript(row.description);
  // maskTimeStamps replaces the real start time with "Www Mmm dd hh:mm:ss yyyy", which is what the
  // expected rows contain.
  const std::string banner = maskTimeStamps(console.take());
  EXPECT_EQ(banner, row.expected);
  expectFramedLines(banner);
}

// Levels 0, 3 and 4 print the same full banner; level 2 drops the description line; level 1 prints
// only the title and an indented, unframed start line. A null description is printed as "None".
INSTANTIATE_TEST_SUITE_P(
    Levels, StartBanner,
    ::testing::Values(
        BannerCase{"None", 0, "Nightly regression",
                   kFrame + kTitle + kRule + kDescription + kStarted + kFrame},
        BannerCase{
            "Minimal", 1, "Nightly regression",
            kTitle + "=     Test Started: Www Mmm dd hh:mm:ss yyyy                                   =\n"},
        BannerCase{"Concise", 2, "Nightly regression", kFrame + kTitle + kRule + kStarted + kFrame},
        BannerCase{"Normal", 3, "Nightly regression",
                   kFrame + kTitle + kRule + kDescription + kStarted + kFrame},
        BannerCase{"Detailed", 4, "Nightly regression",
                   kFrame + kTitle + kRule + kDescription + kStarted + kFrame},
        BannerCase{"NoDescription", 3, nullptr,
                   kFrame + kTitle + kRule + kNoDescription + kStarted + kFrame}),
    [](const ::testing::TestParamInfo<BannerCase>& row) { return std::string(row.param.name); });

// The fixed prefix "= Test Description: " is 20 characters, so 60 characters of description
// already fill 80; instead of being cut, the line grows to 87 characters and keeps six spaces of
// padding before the closing '='.
TEST_F(HarnessScript, LongDescriptionWidensItsBannerLine) {
  const std::string description(60, 'd');
  harness().setLogLevel(3);
  harness().startScript(description.c_str());
  EXPECT_NE(console.take().find("= Test Description: " + description + "      =\n"), std::string::npos);
}

// No test case is current, so the refused second call is counted under the Other counters. Its
// message ends in "\r\n", unlike the banner lines, which end in '\n'.
TEST_F(HarnessScript, SecondStartScriptIsAScriptErrorWithoutBanner) {
  harness().setLogLevel(1);
  harness().startScript("first");
  console.take();
  harness().startScript("second");
  EXPECT_EQ(console.take(), ">> Script Error: startScript() called inside test script\r\n");
  EXPECT_EQ(harness().getOtherCounters().getScriptErrors(), 1);
}

// ---- Summary ------------------------------------------------------------------

// A script with a passing test, a failing test with a long name, a test with
// a warning only, and a script error outside any test case.
void runSampleScript(VOLTestHarness& harness) {
  // The script is never ended here; each caller drains the output and calls endScript itself.
  harness.startScript("Nightly regression");
  // This pass comes before any startTest, so it is the script error that later appears as the
  // "Other" row with one error.
  harness.logCheckPass();
  harness.startTest("Alpha", nullptr);
  harness.logCheckPass();
  harness.logCheckPass();
  harness.endTest();
  // In the summary this name is cut to its first 30 characters, "A test name that is longer tha".
  harness.startTest("A test name that is longer than thirty characters", nullptr);
  harness.logCheckFail();
  harness.endTest();
  harness.startTest("WarnedOnly", nullptr);
  harness.logCheckWarn();
  harness.endTest();
}

// Any failed check or script error marks a row ">> FAIL"; warnings alone leave it PASS. The totals
// are column sums: errors 0+0+0+1=1, failed 1, passed 2, warned 1.
const std::string kSampleRows =
    "= Alpha                                 0       0       2       0         PASS =\n"
    "= A test name that is longer tha        0       1       0       0      >> FAIL =\n"
    "= WarnedOnly                            0       0       0       1         PASS =\n"
    "= Other                                 1       0       0       0      >> FAIL =\n";
const std::string kSampleTotals =
    "= TOTALS                                1       1       2       1      >> FAIL =\n";

struct SummaryCase {
  const char* name;
  int level;
  std::string expected;
};
void PrintTo(const SummaryCase& row, std::ostream* out) { *out << row.name; }

class Summary : public HarnessFixture, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(Summary, ShowsOneRowPerTestCaseAndTheVerdict) {
  const SummaryCase& row = GetParam();
  harness().setLogLevel(row.level);
  runSampleScript(harness());
  // Drops the banner and the check output of the sample script, so the next take holds only what
  // endScript wrote.
  console.take();
  // endScript returns false because the sample script has a failed check and a script error.
  EXPECT_FALSE(harness().endScript(false));
  const std::string summary = maskTimeStamps(console.take());
  EXPECT_EQ(summary, row.expected);
  expectFramedLines(summary);
}

// Level 0 writes no summary at all, and level 1 writes one line with the finish time and verdict.
// Level 2 shows only the totals, so its two rules sit back to back where the rows would go. Levels
// 3 and 4 print the full table.
INSTANTIATE_TEST_SUITE_P(
    Levels, Summary,
    ::testing::Values(
        SummaryCase{"None", 0, ""},
        SummaryCase{"Minimal", 1,
                    "= Test Finished: Www Mmm dd hh:mm:ss yyyy               TEST RESULT:   >> FAIL =\n"},
        SummaryCase{"Concise", 2,
                    kFrame + kFinished + kRule + kConciseHeader + kRule + kRule + kSampleTotals + kFrame},
        SummaryCase{
            "Normal", 3,
            kFrame + kFinished + kRule + kTableHeader + kRule + kSampleRows + kRule + kSampleTotals + kFrame},
        SummaryCase{"Detailed", 4,
                    kFrame + kFinished + kRule + kTableHeader + kRule + kSampleRows + kRule + kSampleTotals +
                        kFrame}),
    [](const ::testing::TestParamInfo<SummaryCase>& row) { return std::string(row.param.name); });

TEST_F(HarnessScript, SummaryWithoutTestCasesShowsOtherAndTotalsOnly) {
  const std::string expected =
      kFrame + kFinished + kRule + kTableHeader + kRule +
      "= Other                                 0       0       0       0         PASS =\n" + kRule +
      "= TOTALS                                0       0       0       0         PASS =\n" + kFrame;
  // Each pass runs a whole script; endScript leaves the harness in its initial state, so the level
  // must be set again inside the loop.
  for (const int level : {3, 4}) {
    SCOPED_TRACE(level);
    harness().setLogLevel(level);
    harness().startScript(nullptr);
    console.take();
    // With no checks and no errors the verdict is PASS and endScript returns true, yet an all-zero
    // Other row is still printed.
    EXPECT_TRUE(harness().endScript(false));
    EXPECT_EQ(maskTimeStamps(console.take()), expected);
  }
}

TEST_F(HarnessScript, WarningsAloneDoNotFailTheScript) {
  harness().setLogLevel(3);
  harness().startScript(nullptr);
  harness().startTest("WarnedOnly", nullptr);
  harness().logCheckWarn();
  harness().logCheckWarn();
  console.take();
  EXPECT_TRUE(harness().endScript(false));
  // Left unmasked because the two rows searched for below contain no timestamp.
  const std::string summary = console.take();
  EXPECT_NE(
      summary.find("= WarnedOnly                            0       0       0       2         PASS =\n"),
      std::string::npos);
  EXPECT_NE(
      summary.find("= TOTALS                                0       0       0       2         PASS =\n"),
      std::string::npos);
}

// A fresh harness has log level 0, so nothing is written, but the return value still reports the
// failed check.
TEST_F(HarnessScript, SilentScriptStillReportsItsFailure) {
  harness().startScript(nullptr);
  harness().startTest("Broken", nullptr);
  harness().logCheckFail();
  console.take();
  EXPECT_FALSE(harness().endScript(true));
  EXPECT_EQ(console.take(), "");
}

// After endScript, harness() yields a harness in its initial state: level 0, no test cases, no
// current test, no Other errors, and no log file open, so closeLogFile returns false.
TEST_F(HarnessScript, EndScriptLeavesAFreshHarness) {
  harness().setLogLevel(4);
  runSampleScript(harness());
  VOLTestHarness* ended = &harness();
  ended->endScript(false);
  VOLTestHarness& fresh = harness();
  EXPECT_EQ(fresh.getLogLevel(), 0);
  EXPECT_TRUE(fresh.getTestCases().empty());
  EXPECT_EQ(fresh.getCurrentTest(), nullptr);
  EXPECT_EQ(fresh.getOtherCounters().getScriptErrors(), 0);
  EXPECT_FALSE(fresh.closeLogFile());
}

// ---- Log file ------------------------------------------------------------------

TEST_F(HarnessScript, LogFileLineAppearsOnTheConsoleButNotInTheFile) {
  // A null name opens "results.ctr". Opening the file makes it the log stream, which is why the
  // later level change is written as the file's first line.
  TempWorkspace workspace;
  ASSERT_TRUE(harness().openLogFile(nullptr, false));
  EXPECT_TRUE(workspace.exists("results.ctr"));
  harness().setLogLevel(3);
  harness().startScript("Nightly regression");
  // Only the console banner has the "Log File:" line; the file's copy of the banner below does
  // not.
  const std::string consoleBanner = maskTimeStamps(console.take());
  EXPECT_EQ(consoleBanner,
            kFrame + kTitle + kRule + kDescription +
                "= Log File: results.ctr                                                        =\n" +
                kStarted + kFrame);
  harness().startTest("Alpha", nullptr);
  harness().logCheckPass();
  harness().endTest();
  EXPECT_TRUE(harness().endScript(true));

  const std::string summary =
      kFrame + kFinished + kRule + kTableHeader + kRule +
      "= Alpha                                 0       0       1       0         PASS =\n"
      "= Other                                 0       0       0       0         PASS =\n" +
      kRule + "= TOTALS                                0       0       1       0         PASS =\n" + kFrame;
  // The test start and end lines went only to the file, so the console holds just the summary,
  // which is also written to the file.
  EXPECT_EQ(maskTimeStamps(console.take()), summary);
  EXPECT_EQ(maskTimeStamps(workspace.readFile("results.ctr")),
            "Set Log Level: Normal\n" + kFrame + kTitle + kRule + kDescription + kStarted + kFrame +
                "------------------------- Start Test: Alpha\n"
                "\n------------------------- End Test: Alpha\n\n" +
                summary);
}

// A true second argument keeps the earlier content and appends; false truncates. Once the file is
// closed, a second close returns false and writing goes back to the console.
TEST_F(HarnessScript, OpenLogFileAppendsOrTruncates) {
  TempWorkspace workspace;
  workspace.writeFile("log.txt", "previous\n");
  ASSERT_TRUE(harness().openLogFile("log.txt", true));
  writeToHarnessLog("appended\n");
  EXPECT_TRUE(harness().closeLogFile());
  EXPECT_EQ(workspace.readFile("log.txt"), "previous\nappended\n");

  ASSERT_TRUE(harness().openLogFile("log.txt", false));
  writeToHarnessLog("fresh\n");
  EXPECT_TRUE(harness().closeLogFile());
  EXPECT_EQ(workspace.readFile("log.txt"), "fresh\n");
  EXPECT_FALSE(harness().closeLogFile());

  writeToHarnessLog("console\n");
  EXPECT_EQ(console.take(), "console\n");
}

// The failed open still diverts output: the refused logCheckPass writes nothing to the console.
// Only after the closeLogFile call, which returns false, does the same error reach the console.
TEST_F(HarnessScript, UnopenableLogFileSwallowsTheLog) {
  TempWorkspace workspace;
  EXPECT_FALSE(harness().openLogFile("missing-folder/log.txt", false));
  harness().setLogLevel(1);
  harness().logCheckPass();
  EXPECT_EQ(console.take(), "");
  EXPECT_FALSE(harness().closeLogFile());
  harness().logCheckPass();
  EXPECT_EQ(console.take(), ">> Script Error: logCheckPass() called outside test script\r\n");
}

// ---- Levels and writing -------------------------------------------------------------

TEST_F(HarnessScript, SetLogLevelAnnouncesChangesOnlyToASetLogStream) {
  // setLogLevel returns the previous level. Changes are announced only once getLogStream has been
  // called, and setting the level already in force writes nothing.
  EXPECT_EQ(harness().setLogLevel(3), 0);
  EXPECT_EQ(console.take(), "");  // no log stream yet
  harness().getLogStream();
  EXPECT_EQ(harness().setLogLevel(3), 3);
  EXPECT_EQ(console.take(), "");  // unchanged
  EXPECT_EQ(harness().setLogLevel(0), 3);
  // Level 7 is stored and returned as the previous level by the next call, but it is announced
  // with an empty name.
  EXPECT_EQ(harness().setLogLevel(7), 0);
  EXPECT_EQ(harness().setLogLevel(1), 7);
  EXPECT_EQ(console.take(), "Set Log Level: None\nSet Log Level: \nSet Log Level: Minimal\n");
}

TEST_F(HarnessScript, LogWritesUpToTheCurrentLevel) {
  harness().setLogLevel(2);
  // A message is written when its level is at or below the current one, so at level 2 only "0",
  // "1" and "2" appear.
  for (int level = 0; level <= 4; ++level) harness().log(std::to_string(level).c_str(), level);
  EXPECT_EQ(console.take(), "012");
  EXPECT_THROW(harness().log(nullptr, 0), KELAssertError);
}

TEST_F(HarnessScript, FreeOutputFunctionIgnoresTheLevel) {
  // writeToHarnessLog writes even at the default level 0, and a null text is written as "(null)".
  writeToHarnessLog("text ");
  writeToHarnessLog(nullptr);
  EXPECT_EQ(console.take(), "text (null)");
  EXPECT_EQ(harness().getLogStream(), &std::cout);
}

// At level 3, startTest writes a start line followed by its description, and endTest writes a
// blank line, an end line and a blank line. At level 2 only the start line is written, without the
// description.
TEST_F(HarnessScript, TestStartAndEndLinesFollowTheLevel) {
  harness().setLogLevel(3);
  harness().startScript(nullptr);
  console.take();
  harness().startTest("Alpha", "Checks the first report");
  harness().endTest();
  EXPECT_EQ(console.take(),
            "------------------------- Start Test: Alpha\nChecks the first report\n"
            "\n------------------------- End Test: Alpha\n\n");
  harness().setLogLevel(2);
  console.take();
  harness().startTest("Beta", "not shown");
  EXPECT_EQ(console.take(), "------------------------- Start Test: Beta\n");
  harness().startTest("Gamma", nullptr);  // replaces Beta without an error
  EXPECT_EQ(harness().getCurrentTest()->getName(), "Gamma");
  EXPECT_EQ(harness().getTestCases().size(), 3u);
  // The front is Alpha and the back is Gamma; neither was charged an error for Beta being
  // replaced.
  EXPECT_EQ(harness().getTestCases().front()->getScriptErrors() +
                harness().getTestCases().back()->getScriptErrors(),
            0);
}

// ---- Script errors ------------------------------------------------------------------

enum class Place { OutsideScript, InScript, InTestCase };

// One row for a call made in the wrong state. arrange runs after the script and test are set up
// but before the output is drained; expectedErrors is charged to the current test for InTestCase
// rows and to the Other counters otherwise.
struct WrongStateCall {
  const char* name;
  Place place;
  std::function<void(VOLTestHarness&)> arrange;
  std::function<bool(VOLTestHarness&)> call;  ///< returns what the operation returned, as a success flag
  std::string expectedOutput;
  int expectedErrors;
};
void PrintTo(const WrongStateCall& row, std::ostream* out) { *out << row.name; }

// A no-op arrange, for rows that need no state beyond their place.
void nothing(VOLTestHarness&) {}

class ScriptErrors : public HarnessFixture, public ::testing::WithParamInterface<WrongStateCall> {};

// Each call in the wrong state writes its message at level 1, returns false
// (or nothing) and is counted against the current test case, or as "Other".
TEST_P(ScriptErrors, AreWrittenAndCountedWhereTheyHappen) {
  const WrongStateCall& row = GetParam();
  harness().setLogLevel(1);
  if (row.place != Place::OutsideScript) harness().startScript(nullptr);
  if (row.place == Place::InTestCase) harness().startTest("Current", nullptr);
  row.arrange(harness());
  console.take();

  // Every row's call must report false, whether the operation itself failed or unusedResult stood
  // in for a void call.
  EXPECT_FALSE(row.call(harness()));
  EXPECT_EQ(maskTimeStamps(console.take()), row.expectedOutput);
  const VOLTestCase* current = harness().getCurrentTest();
  EXPECT_EQ(current ? current->getScriptErrors() : 0,
            row.place == Place::InTestCase ? row.expectedErrors : 0);
  EXPECT_EQ(harness().getOtherCounters().getScriptErrors(),
            row.place == Place::InTestCase ? 0 : row.expectedErrors);
  // A refused call must not touch any check counter of the current test.
  if (current) {
    EXPECT_EQ(current->getChecksPassed() + current->getChecksFailed() + current->getChecksWarned(), 0);
  }
}

// Adapts a call that returns nothing to the bool-returning call field, returning false so the
// EXPECT_FALSE on the result holds.
bool unusedResult(const std::function<void()>& call) {
  call();
  return false;
}

// Used as both sides of check_file; these rows look only at the script-error output, not at the
// comparison.
const char kFileA[] = "no-such-file-a";

// For each check row, the inner result call raises its own script error and the check then adds a
// second message line without the ">> Script Error:" prefix, so two errors are counted.
INSTANTIATE_TEST_SUITE_P(
    WrongStates, ScriptErrors,
    ::testing::Values(
        WrongStateCall{"StartScriptInsideScript", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return unusedResult([&] { h.startScript(nullptr); }); },
                       ">> Script Error: startScript() called inside test script\r\n", 1},
        WrongStateCall{"StartTestOutsideScript", Place::OutsideScript, nothing,
                       [](VOLTestHarness& h) { return unusedResult([&] { h.startTest("Lost", nullptr); }); },
                       ">> Script Error: startTest() called outside test script\r\n", 1},
        WrongStateCall{"LogCheckPassOutsideTest", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return h.logCheckPass(); },
                       ">> Script Error: logCheckPass() called outside test script\r\n", 1},
        WrongStateCall{"LogCheckFailOutsideTest", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return h.logCheckFail(); },
                       ">> Script Error: logCheckFail() called outside test script\r\n", 1},
        WrongStateCall{"LogCheckWarnOutsideTest", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return h.logCheckWarn(); },
                       ">> Script Error: logCheckWarn() called outside test script\r\n", 1},
        WrongStateCall{"EndTestTwice", Place::InScript,
                       [](VOLTestHarness& h) {
                         // Starting and ending a test here leaves no current test, so the endTest
                         // under test is refused.
                         h.startTest("Ended", nullptr);
                         h.endTest();
                       },
                       [](VOLTestHarness& h) { return h.endTest() != 0; },
                       ">> Script Error: endTest() called outside test case\r\n", 1},
        // The harness is gone afterwards, with its count; the summary shows it.
        WrongStateCall{"EndScriptOutsideScript", Place::OutsideScript, nothing,
                       [](VOLTestHarness& h) { return h.endScript(false); },
                       ">> Script Error: endScript() called outside test script\r\n"
                       "= Test Finished: Www Mmm dd hh:mm:ss yyyy               TEST RESULT:   >> FAIL =\n",
                       0},
        WrongStateCall{"StartTimerWhileRunning", Place::InTestCase, [](VOLTestHarness& h) { h.startTimer(); },
                       [](VOLTestHarness& h) { return unusedResult([&] { h.startTimer(); }); },
                       ">> Script Error: startTimer() called while timer is running\r\n", 1},
        WrongStateCall{"StopTimerNotRunning", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return unusedResult([&] { h.stopTimer(); }); },
                       ">> Script Error: stopTimer() called while timer not running\r\n", 1},
        WrongStateCall{"ResetTimerWhileRunning", Place::InTestCase, [](VOLTestHarness& h) { h.startTimer(); },
                       [](VOLTestHarness& h) { return unusedResult([&] { h.resetTimer(); }); },
                       ">> Script Error: resetTimer() called while timer is running\r\n", 1},
        WrongStateCall{"GetTimerWhileRunning", Place::InScript, [](VOLTestHarness& h) { h.startTimer(); },
                       [](VOLTestHarness& h) { return h.getTimer(false, true) != 0; },
                       ">> Script Error: getTimer() called while timer is running\r\n", 1},
        WrongStateCall{"StartMemoryWhileCapturing", Place::InTestCase,
                       [](VOLTestHarness& h) { h.startMemory(); },
                       [](VOLTestHarness& h) { return unusedResult([&] { h.startMemory(); }); },
                       ">> Script Error: startMemory() called while memory capture is running\r\n", 1},
        WrongStateCall{"StopMemoryNotCapturing", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return unusedResult([&] { h.stopMemory(); }); },
                       ">> Script Error: stopMemory() called while memory capture not running\r\n", 1},
        WrongStateCall{"GetMemoryBeforeStart", Place::InTestCase, nothing,
                       [](VOLTestHarness& h) { return h.getMemory() != 0; },
                       ">> Script Error: getMemory() called before a startMemory()\r\n", 1},
        WrongStateCall{"GetMemoryWhileCapturing", Place::InScript, [](VOLTestHarness& h) { h.startMemory(); },
                       [](VOLTestHarness& h) { return h.getMemory() != 0; },
                       ">> Script Error: getMemory() called while memory capture is running\r\n", 1},
        WrongStateCall{"CheckFileOutsideTest", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return h.check_file("d", kFileA, kFileA); },
                       ">> Script Error: logCheckFail() called outside test script\r\n"
                       "check_file() called outside test script\r\n",
                       2},
        WrongStateCall{"CheckFileWarnOutsideTest", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return h.check_file_warn("d", kFileA, kFileA); },
                       ">> Script Error: logCheckWarn() called outside test script\r\n"
                       "check_file_warn() called outside test script\r\n",
                       2},
        WrongStateCall{"CheckMemoryOutsideTest", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return h.checkMemory("d", "ab", "ab", 2); },
                       ">> Script Error: logCheckPass() called outside test script\r\n"
                       "checkMemory)() called outside test script\r\n",
                       2},
        WrongStateCall{"CheckMemoryDifferenceOutsideTest", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return h.checkMemory("d", "ab", "ac", 2); },
                       ">> Script Error: logCheckFail() called outside test script\r\n"
                       "checkMemory)() called outside test script\r\n",
                       2},
        WrongStateCall{"CheckMemoryWarnOutsideTest", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return h.checkMemoryWarn("d", "ab", "ab", 2); },
                       ">> Script Error: logCheckPass() called outside test script\r\n"
                       "checkMemory)() called outside test script\r\n",
                       2},
        WrongStateCall{"CheckMemoryWarnDifferenceOutsideTest", Place::InScript, nothing,
                       [](VOLTestHarness& h) { return h.checkMemoryWarn("d", "ab", "ac", 2); },
                       ">> Script Error: logCheckWarn() called outside test script\r\n"
                       "checkMemoryWarn() called outside test script\r\n",
                       2}),
    [](const ::testing::TestParamInfo<WrongStateCall>& row) { return std::string(row.param.name); });

// At the default level 0, scriptError only counts; a null message is counted like any other.
TEST_F(HarnessScript, ScriptErrorsAreCountedButNotWrittenAtLevelZero) {
  harness().startScript(nullptr);
  console.take();
  harness().scriptError("hidden");
  harness().scriptError(nullptr);
  EXPECT_EQ(console.take(), "");
  EXPECT_EQ(harness().getOtherCounters().getScriptErrors(), 2);
}

}  // namespace
