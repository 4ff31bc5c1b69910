/*
 * Implements a single process-wide script harness. It logs at a chosen level to a file or to the
 * console, keeps the test cases of one script, counts checks, times runs, measures leaked memory
 * and reports the verdict. A script calls startScript, then startTest and endTest around its
 * checks, and finally endScript. endScript writes the summary and destroys the instance, so the
 * next getInstance starts afresh. A call made out of order is logged and counted as a script
 * error, against the current test case or, outside one, against m_other. File checks and memory
 * checks share reportCheck, which counts the result and logs it, with its differences, under the
 * output lock.
 */
#include "mxdiff/harness/VOLTestHarness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "mxdiff/detail/VOLFileComparison.h"
#include "mxdiff/detail/VOLHarnessTime.h"
#include "mxdiff/detail/VOLHexDump.h"
#include "mxdiff/detail/VOLMemoryCapture.h"
#include "mxdiff/detail/VOLScriptReport.h"
#include "mxdiff/detail/VOLTimer.h"
#include "mxdiff/harness/HarnessTimeGuard.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/KELGuard.h"
#include "mxdiff/platform/KELThreadGuard.h"
#include "mxdiff/platform/KELUtMemory.h"

namespace {

// Owns the single harness; endScript resets it.
std::unique_ptr<VOLTestHarness> g_instance;

constexpr int kMinimal = VOLTestHarness::kLevelMinimal;
constexpr int kConcise = VOLTestHarness::kLevelConcise;
constexpr int kNormal = VOLTestHarness::kLevelNormal;
constexpr int kDetailed = VOLTestHarness::kLevelDetailed;
constexpr const char* kLevelNames[] = {"None", "Minimal", "Concise", "Normal", "Detailed"};

// A level outside the table has no name. For example, level 7 gives an empty string.
const char* levelName(int level) { return level >= 0 && level <= kDetailed ? kLevelNames[level] : ""; }

// Writes one informational line of the timer and memory capture. These lines
// end in CR LF, unlike the rest of the log; kept for the logs' readers.
void logLine(VOLTestHarness& harness, const char* text, int level) {
  harness.log(text, level);
  harness.log("\r\n", level);
}

// Flushes after each frame, so a banner or a summary is written out at once.
void writeFrame(std::ostream& out, const std::string& text) { out << text << std::flush; }

// The default memory reader, used until setMemoryReader supplies another.
std::uint64_t readProcessMemory() { return KELUtMemory::getMemoryConsumption(nullptr, nullptr); }

// A relative folder is resolved against the working directory the process had
// when a harness first met it, so that every later harness (one per script)
// lands in the same folder instead of descending into it again.
void applyEffectiveWorkingDir() {
  const char* folder = std::getenv("VOL_EFFECTIVE_WORKING_DIR");
  if (!folder || !*folder) return;
  // The base is captured once, on the first call that finds the variable set. If reading the
  // working directory fails, the base is empty and the folder is used as given.
  static const std::filesystem::path base = [] {
    std::error_code error;
    return std::filesystem::current_path(error);
  }();
  KELFmDir::setEffectiveWorkingDir((base / folder).string());
}

// Snapshots both clocks together with the harness time spent so far, so the timer can leave out
// the harness's own work.
VOLTimer::Reading readClocks(const VOLTestHarness& harness) {
  VOLTimer::Reading now;
  now.clock = VOLTestHarness::cpuMilliseconds();
  now.time = std::time(nullptr);
  now.harnessClock = harness.getHarnessClockTotal();
  now.harnessElapsed = harness.getHarnessElapsedTotal();
  return now;
}

// Counts a check against the current test case, or raises `outsideMessage`
// as a script error when there is none.
bool countCheck(VOLTestHarness& harness, void (VOLTestCase::*increment)(), const char* outsideMessage) {
  VOLTestCase* test = harness.getCurrentTest();
  if (!test) {
    harness.scriptError(outsideMessage);
    return false;
  }
  (test->*increment)();
  return true;
}

}  // namespace

// ---- Creation and end of life ---------------------------------------------------

struct VOLTestHarness::CheckKind {
  const char* subject;
  bool warnOnly;  ///< a difference counts as a warning, not a failure
  // Script errors raised when a check runs with no current test case, one for a pass and one for a
  // difference.
  const char* outsideOnPass;
  const char* outsideOnDifference;
};

struct VOLTestHarness::Measurements {
  VOLTimer timer;
  VOLMemoryCapture memory;
  // Defaults to the process's memory consumption. Tests may replace it through setMemoryReader.
  VOLMemoryCapture::Reader memoryReader = readProcessMemory;
  VOLHarnessTime harnessTime;
};

const VOLTestHarness::CheckKind VOLTestHarness::kCheckFile = {"Check File: ", false,
                                                              "check_file() called outside test script",
                                                              "check_file() called outside test script"};
const VOLTestHarness::CheckKind VOLTestHarness::kCheckFileWarn = {
    "Check File: ", true, "check_file_warn() called outside test script",
    "check_file_warn() called outside test script"};
// The memory checks' "checkMemory)()" and the warning check's passing message
// naming checkMemory are what logs have always shown; kept for their readers.
const VOLTestHarness::CheckKind VOLTestHarness::kCheckMemory = {"Check Memory: ", false,
                                                                "checkMemory)() called outside test script",
                                                                "checkMemory)() called outside test script"};
const VOLTestHarness::CheckKind VOLTestHarness::kCheckMemoryWarn = {
    "Check Memory: ", true, "checkMemory)() called outside test script",
    "checkMemoryWarn() called outside test script"};

VOLTestHarness* VOLTestHarness::getInstance() {
  // Created on the script's thread before any check runs, so no lock is needed.
  if (!g_instance)
    g_instance = KEL_GUARDED([] { return std::unique_ptr<VOLTestHarness>(new VOLTestHarness()); });
  return g_instance.get();
}

// Runs at each creation, so the harness of every script lands in the same folder.
VOLTestHarness::VOLTestHarness() : m_measurements(std::make_unique<Measurements>()) {
  applyEffectiveWorkingDir();
}

VOLTestHarness::~VOLTestHarness() {
  try {
    // Closing the log might throw, and a destructor must not.
    closeLogFile();
  } catch (...) {
  }
}

// Multiplies before dividing to keep sub-second precision. For example, with CLOCKS_PER_SEC at
// 1000000, 2500000 ticks give 2500.
std::int64_t VOLTestHarness::cpuMilliseconds() {
  return static_cast<std::int64_t>(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

// ---- Log target and level ------------------------------------------------------

bool VOLTestHarness::openLogFile(const char* fileName, bool atEnd) {
  // A null name means results.ctr. The name is stored before opening, so it is set even when
  // opening fails.
  m_logFileName = fileName ? fileName : "results.ctr";
  // Closing first also clears m_logStream, which is then pointed at the new file.
  closeLogFile();
  m_logFile = KEL_GUARDED([] { return std::make_unique<std::ofstream>(); });
  m_logStream = m_logFile.get();
  // With atEnd the file is appended to; otherwise it is truncated.
  m_logFile->open(m_logFileName, atEnd ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc);
  return m_logFile->is_open();
}

bool VOLTestHarness::closeLogFile() {
  // Returns whether a file was open. Either way, logTarget falls back to the console afterwards.
  const bool wasOpen = m_logFile && m_logFile->is_open();
  if (wasOpen) m_logFile->close();
  m_logFile.reset();
  m_logStream = nullptr;
  return wasOpen;
}

std::ostream* VOLTestHarness::getLogStream() {
  // Unlike logTarget, this fixes the console as the target, which makes setLogLevel announce later
  // changes.
  if (!m_logStream) m_logStream = &std::cout;
  return m_logStream;
}

// Uses the console without setting it as the target.
std::ostream& VOLTestHarness::logTarget() { return m_logStream ? *m_logStream : std::cout; }

int VOLTestHarness::setLogLevel(int level) {
  const int previous = m_logLevel;
  m_logLevel = level;
  // A change is announced only once a log target has been set.
  if (level != previous && m_logStream) *m_logStream << "Set Log Level: " << levelName(level) << std::endl;
  return previous;
}

// ---- Writing ------------------------------------------------------------------

void VOLTestHarness::log(const char* text, int level) {
  KEL_ASSERT(text);
  // Text is written when its level is at or below the current level, so at Concise, lines meant
  // for Normal are dropped.
  if (level <= m_logLevel) logTarget() << text;
}

void VOLTestHarness::scriptError(const char* message) {
  // The message is printed only from Minimal upward, but the error is always counted.
  if (message && m_logLevel >= kMinimal) {
    // Checks on other threads may raise script errors at the same time.
    KELThreadGuard lock(m_outputLock);
    logTarget() << message << "\r\n";
  }
  (m_currentTest ? *m_currentTest : m_other).incrementScriptErrors();
}

// Lets a caller hold the output lock across several writes. Each lockOutput(true) must be matched
// by lockOutput(false).
void VOLTestHarness::lockOutput(bool lock) {
  if (lock) {
    m_outputLock.lock();
  } else {
    m_outputLock.unlock();
  }
}

// A null text is written as "(null)". The call creates the harness if there is none and makes the
// console the target if no target is set.
void writeToHarnessLog(const char* text) {
  *VOLTestHarness::getInstance()->getLogStream() << (text ? text : "(null)");
}

// ---- Scripts and test cases ------------------------------------------------------

void VOLTestHarness::startScript(const char* description) {
  // Scripts do not nest; the open script continues.
  if (m_scriptOpen) {
    scriptError(">> Script Error: startScript() called inside test script");
    return;
  }
  m_scriptOpen = true;
  // One time stamp serves both banners, so they match.
  const std::string started = VOLScriptReport::timeStamp();
  // The log target is only ever the console or the log file.
  const bool logsToFile = m_logStream && m_logStream != &std::cout;
  // At level 1 the banner leaves the log target unset, as it always has: a
  // later change of level is then not announced.
  if (m_logLevel != kMinimal) getLogStream();
  // Only the console's copy of the banner names the log file.
  const std::optional<std::string> logFileName =
      logsToFile ? std::optional<std::string>(m_logFileName) : std::nullopt;
  // The console always receives a banner; its content depends on the level.
  writeFrame(std::cout, VOLScriptReport::banner(m_logLevel, description, logFileName, started));
  if (logsToFile)
    writeFrame(*m_logStream, VOLScriptReport::banner(m_logLevel, description, std::nullopt, started));
}

// A test case started while another is open replaces it as the current one without ending it. The
// earlier case stays in m_testCases.
void VOLTestHarness::startTest(const char* name, const char* description) {
  if (!m_scriptOpen) {
    scriptError(">> Script Error: startTest() called outside test script");
    return;
  }
  KEL_ASSERT(name);
  KEL_GUARDED([&] {
    m_testCases.push_back(std::make_unique<VOLTestCase>(name));
    m_currentTest = m_testCases.back().get();
  });
  log("------------------------- Start Test: ", kConcise);
  log(name, kConcise);
  log("\n", kConcise);
  // The description appears only from Normal upward.
  if (description) {
    log(description, kNormal);
    log("\n", kNormal);
  }
}

// Returns false, after raising a script error, when no test case is open.
bool VOLTestHarness::logCheckPass() {
  return countCheck(*this, &VOLTestCase::incrementChecksPassed,
                    ">> Script Error: logCheckPass() called outside test script");
}

bool VOLTestHarness::logCheckFail() {
  return countCheck(*this, &VOLTestCase::incrementChecksFailed,
                    ">> Script Error: logCheckFail() called outside test script");
}

bool VOLTestHarness::logCheckWarn() {
  return countCheck(*this, &VOLTestCase::incrementChecksWarned,
                    ">> Script Error: logCheckWarn() called outside test script");
}

int VOLTestHarness::endTest() {
  if (!m_currentTest) {
    scriptError(">> Script Error: endTest() called outside test case");
    return 0;
  }
  log("\n------------------------- End Test: ", kConcise);
  log(m_currentTest->getName().c_str(), kConcise);
  log("\n\n", kConcise);
  // Later script errors go to m_other until the next startTest.
  m_currentTest = nullptr;
  return 0;
}

bool VOLTestHarness::endScript(bool alsoToConsole) {
  // Ending without an open script still writes the summary and destroys the harness.
  if (!m_scriptOpen) scriptError(">> Script Error: endScript() called outside test script");
  // The verdict is kept at level 0 too, where nothing is written: a silent
  // script must not pass when it failed.
  const bool failed = VOLScriptReport::failed(m_testCases, m_other);
  const std::string summary =
      VOLScriptReport::summary(m_logLevel, m_testCases, m_other, VOLScriptReport::timeStamp());
  // Writes to the console when no target is set, without fixing the console as the target.
  std::ostream& log = logTarget();
  writeFrame(log, summary);
  // A log that is the console already has its summary.
  if (alsoToConsole && &log != &std::cout) writeFrame(std::cout, summary);
  m_scriptOpen = false;
  m_currentTest = nullptr;
  m_testCases.clear();
  // This object no longer exists after the reset, so the verdict is returned from the local
  // failed.
  g_instance.reset();  // destroys this harness
  return !failed;
}

// ---- Timer ----------------------------------------------------------------------

void VOLTestHarness::startTimer() {
  if (!m_measurements->timer.start(readClocks(*this))) {
    // Also when the timer is stopped but not reset; the message has always said so.
    scriptError(">> Script Error: startTimer() called while timer is running");
    return;
  }
  logLine(*this, "Start Timer:", kConcise);
}

void VOLTestHarness::stopTimer() {
  if (!m_measurements->timer.stop(readClocks(*this))) {
    scriptError(">> Script Error: stopTimer() called while timer not running");
    return;
  }
  logLine(*this, "Stop Timer:", kConcise);
}

void VOLTestHarness::resetTimer() {
  if (!m_measurements->timer.reset()) {
    scriptError(">> Script Error: resetTimer() called while timer is running");
    return;
  }
  logLine(*this, "Reset Timer:", kConcise);
}

// Returns seconds of elapsed time when elapsed is set, and milliseconds of CPU time otherwise.
// including decides whether the harness's own time is counted, as the logged line states.
std::uint64_t VOLTestHarness::getTimer(bool elapsed, bool including) {
  const VOLTimer& timer = m_measurements->timer;
  // Only a running timer is refused; a timer that is not running is read as it stands.
  if (timer.state() == VOLTimer::State::Running) {
    scriptError(">> Script Error: getTimer() called while timer is running");
    return 0;
  }
  const std::uint64_t value = timer.value(elapsed, including);
  char text[128];
  std::snprintf(text, sizeof text, "Get Timer: %llu %s of %s time %s VOL time",
                static_cast<unsigned long long>(value), elapsed ? "seconds" : "milliseconds",
                elapsed ? "elapsed" : "CPU", including ? "including" : "excluding");
  logLine(*this, text, kNormal);
  return value;
}

// ---- Memory capture ------------------------------------------------------------

void VOLTestHarness::startMemory() {
  if (!m_measurements->memory.start(m_measurements->memoryReader)) {
    scriptError(">> Script Error: startMemory() called while memory capture is running");
    return;
  }
  logLine(*this, "Start Memory:", kConcise);
}

void VOLTestHarness::stopMemory() {
  if (!m_measurements->memory.stop(m_measurements->memoryReader)) {
    scriptError(">> Script Error: stopMemory() called while memory capture not running");
    return;
  }
  logLine(*this, "Stop Memory:", kConcise);
}

std::uint64_t VOLTestHarness::getMemory() {
  VOLMemoryCapture& memory = m_measurements->memory;
  // A reading is logged only after capture has stopped. Every state returns leaked(), so an idle
  // or running capture returns whatever it currently holds.
  switch (memory.state()) {
    case VOLMemoryCapture::State::Idle:
      scriptError(">> Script Error: getMemory() called before a startMemory()");
      break;
    case VOLMemoryCapture::State::Capturing:
      scriptError(">> Script Error: getMemory() called while memory capture is running");
      break;
    case VOLMemoryCapture::State::Captured: {
      memory.markRead();
      char text[96];
      std::snprintf(text, sizeof text, "Get Memory: %llu bytes have been leaked",
                    static_cast<unsigned long long>(memory.leaked()));
      logLine(*this, text, kNormal);
      break;
    }
  }
  return memory.leaked();
}

void VOLTestHarness::setMemoryReader(std::function<std::uint64_t()> reader) {
  // An empty function restores the process reader, so a test can undo its replacement.
  m_measurements->memoryReader = reader ? std::move(reader) : readProcessMemory;
}

// ---- Harness time --------------------------------------------------------------

void VOLTestHarness::addHarnessTime(int clockTicks, int seconds) {
  // Fed by HarnessTimeGuard when each check ends.
  m_measurements->harnessTime.add(clockTicks, seconds);
}

std::int64_t VOLTestHarness::getHarnessClockTotal() const { return m_measurements->harnessTime.clockTotal(); }

std::int64_t VOLTestHarness::getHarnessElapsedTotal() const {
  return m_measurements->harnessTime.elapsedTotal();
}

// ---- Byte checks ----------------------------------------------------------------

void VOLTestHarness::dumpByteDifferences(const char* actual, const char* expected, unsigned count,
                                         std::uint64_t offset) {
  // Below Normal no dump is written. At Detailed every line is dumped; at lower levels, only the
  // first ten.
  if (m_logLevel < kNormal) return;
  const auto lines = m_logLevel >= kDetailed ? VOLHexDump::Lines::All : VOLHexDump::Lines::FirstTen;
  log(VOLHexDump::text(actual, expected, count, offset, lines).c_str(), kNormal);
}

bool VOLTestHarness::check_file(const char* description, const char* actualFile, const char* expectedFile) {
  return fileCheck(kCheckFile, description, actualFile, expectedFile);
}

bool VOLTestHarness::check_file_warn(const char* description, const char* actualFile,
                                     const char* expectedFile) {
  return fileCheck(kCheckFileWarn, description, actualFile, expectedFile);
}

bool VOLTestHarness::checkMemory(const char* description, const void* actual, const void* expected,
                                 unsigned size) {
  return memoryCheck(kCheckMemory, description, actual, expected, size);
}

bool VOLTestHarness::checkMemoryWarn(const char* description, const void* actual, const void* expected,
                                     unsigned size) {
  return memoryCheck(kCheckMemoryWarn, description, actual, expected, size);
}

bool VOLTestHarness::fileCheck(const CheckKind& kind, const char* description, const char* actualFile,
                               const char* expectedFile) {
  // The guard covers the comparison and the logging, so all of it counts as harness time.
  HarnessTimeGuard harnessTime(*this);
  KEL_ASSERT(description);
  const VOLFileComparison comparison = VOLFileComparison::of(actualFile, expectedFile);
  // The lambda runs only on a difference. It logs the comparison's message if there is one;
  // otherwise it dumps the differing bytes from the offset.
  return reportCheck(kind, description, comparison.equal, [this, &comparison] {
    if (comparison.message.empty()) {
      dumpByteDifferences(comparison.actualBytes, comparison.expectedBytes, comparison.byteCount,
                          comparison.offset);
    } else {
      log(comparison.message.c_str(), kNormal);
    }
    log("\n", kNormal);
  });
}

bool VOLTestHarness::memoryCheck(const CheckKind& kind, const char* description, const void* actual,
                                 const void* expected, unsigned size) {
  HarnessTimeGuard harnessTime(*this);
  KEL_ASSERT(description);
  // A null pointer on either side counts as a difference without calling memcmp. A size of 0 with
  // both pointers set compares equal.
  const bool equal = actual && expected && std::memcmp(actual, expected, size) == 0;
  return reportCheck(kind, description, equal, [this, actual, expected, size] {
    dumpByteDifferences(static_cast<const char*>(actual), static_cast<const char*>(expected), size, 0);
  });
}

bool VOLTestHarness::reportCheck(const CheckKind& kind, const char* description, bool equal,
                                 const std::function<void()>& writeDifference) {
  // Picks the counter: a pass, a warning for a warn-only kind, or otherwise a failure. For
  // example, a differing check_file_warn counts a warning and logs WARNED.
  const bool counted = equal ? logCheckPass() : kind.warnOnly ? logCheckWarn() : logCheckFail();
  // With no test case open, the check is reported as a script error and returns false.
  if (!counted) {
    scriptError(equal ? kind.outsideOnPass : kind.outsideOnDifference);
    return false;
  }
  // Holding the lock keeps the verdict line and its dump together when checks run on several
  // threads.
  KELThreadGuard lock(m_outputLock);
  if (equal) {
    log(("PASSED: " + std::string(kind.subject) + description + "\n").c_str(), kConcise);
    return true;
  }
  // A difference is logged from Minimal upward, a pass only from Concise.
  log(((kind.warnOnly ? ">>  WARNED: " : ">>  FAILED: ") + std::string(kind.subject) + description + "\n")
          .c_str(),
      kMinimal);
  writeDifference();
  return false;
}
