#include "mxdiff/harness/VOLTestHarness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <system_error>

#include "mxdiff/harness/HarnessTimeGuard.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/KELGuard.h"
#include "mxdiff/platform/KELThreadGuard.h"
#include "mxdiff/platform/KELUtMemory.h"

namespace {

std::unique_ptr<VOLTestHarness> g_instance;

constexpr int kMinimal = VOLTestHarness::kLevelMinimal;
constexpr int kConcise = VOLTestHarness::kLevelConcise;
constexpr int kNormal = VOLTestHarness::kLevelNormal;
constexpr int kDetailed = VOLTestHarness::kLevelDetailed;
constexpr const char* kLevelNames[] = {"None", "Minimal", "Concise", "Normal", "Detailed"};

const char* levelName(int level) { return level >= 0 && level <= kDetailed ? kLevelNames[level] : ""; }

// Writes one informational line of the timer and memory capture.
void logLine(VOLTestHarness& harness, const char* text, int level) {
  harness.log(text, level);
  harness.log("\r\n", level);
}

std::uint64_t readProcessMemory() { return KELUtMemory::getMemoryConsumption(nullptr, nullptr); }

// A relative folder is resolved against the working directory the process had
// when a harness first met it, so that every later harness (one per script)
// lands in the same folder instead of descending into it again.
void applyEffectiveWorkingDir() {
  const char* folder = std::getenv("VOL_EFFECTIVE_WORKING_DIR");
  if (!folder || !*folder) return;
  static const std::filesystem::path base = [] {
    std::error_code error;
    return std::filesystem::current_path(error);
  }();
  KELFmDir::setEffectiveWorkingDir((base / folder).string());
}

// ---- Banner and summary -----------------------------------------------------

const std::string kFrameLine(80, '=');
const std::string kRuleLine = "=" + std::string(78, '-') + "=";
const std::string kTitleLine = "= VOL Test Harness v1.3" + std::string(56, ' ') + "=";

// asctime of the local time, its final newline replaced by a blank: 25 characters.
std::string timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::string text = std::asctime(std::localtime(&now));
  text.back() = ' ';
  return text;
}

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

  void add(const Counts& other) {
    scriptErrors += other.scriptErrors;
    checksFailed += other.checksFailed;
    checksPassed += other.checksPassed;
    checksWarned += other.checksWarned;
  }
  // Warnings never fail a test.
  bool isFail() const { return scriptErrors + checksFailed > 0; }
  const char* verdict() const { return isFail() ? ">> FAIL" : "   PASS"; }
};

void writeRow(std::ostream& out, const std::string& name, const Counts& counts) {
  out << "= " << std::left << std::setw(30) << name.substr(0, 30) << std::right << " ";
  for (const int count :
       {counts.scriptErrors, counts.checksFailed, counts.checksPassed, counts.checksWarned}) {
    out << "   " << std::setw(5) << count;
  }
  out << "      " << counts.verdict() << " =" << std::endl;
}

// ---- File comparison ---------------------------------------------------------

constexpr unsigned kDumpWindow = 128;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

// The outcome of comparing two files: equal, or the bytes of both from the
// first difference on (at most kDumpWindow, as many as the expected file has
// there), or a message saying why they could not be compared.
struct FileComparison {
  bool equal = false;
  std::string message;
  char actualBytes[kDumpWindow + 1] = {};
  char expectedBytes[kDumpWindow + 1] = {};
  unsigned byteCount = kDumpWindow;
  std::uint64_t offset = 0;
};

FileComparison compareFiles(const char* actualFile, const char* expectedFile) {
  FileComparison result;
  if (!expectedFile) result.message = "Invalid expected file name\n";
  if (!actualFile) result.message = "Invalid actual file name\n";
  if (!result.message.empty()) return result;

  const FilePointer expected(std::fopen(expectedFile, "rb"));
  const FilePointer actual(std::fopen(actualFile, "rb"));
  if (!expected) result.message = "Unable to open expected file\n";
  if (!actual) result.message = "Unable to open actual file\n";
  if (!result.message.empty()) return result;

  long expectedPosition = 0;
  long actualPosition = 0;
  for (;;) {
    expectedPosition = std::ftell(expected.get());
    actualPosition = std::ftell(actual.get());
    const int expectedByte = std::getc(expected.get());
    const int actualByte = std::getc(actual.get());
    if (expectedByte == EOF && actualByte == EOF) {
      result.equal = true;
      return result;
    }
    if (expectedByte != actualByte) break;
  }

  if (std::fseek(expected.get(), expectedPosition, SEEK_SET) == 0) {
    result.byteCount =
        static_cast<unsigned>(std::fread(result.expectedBytes, 1, kDumpWindow, expected.get()));
  } else {
    result.message = "Bad seek on expected file!\n";
  }
  if (std::fseek(actual.get(), actualPosition, SEEK_SET) == 0) {
    std::fread(result.actualBytes, 1, kDumpWindow, actual.get());
  } else if (result.message.empty()) {
    result.message = "Bad seek on actual file!\n";
  }
  result.offset = static_cast<std::uint64_t>(expectedPosition);
  return result;
}

// ---- Hex dump ----------------------------------------------------------------

constexpr unsigned kDumpColumns = 16;
constexpr int kDumpLineLimit = 10;
constexpr const char* kBlankColumn = "    ";

// One side of a dump line: the hex column and the printable characters. A
// missing block shows "(null)" in place of its hex column.
class DumpSide {
 public:
  explicit DumpSide(const char* bytes) : m_bytes(bytes), m_hex(bytes ? "" : "  (null)") {}

  void add(unsigned index) {
    if (!m_bytes) return;
    const auto byte = static_cast<unsigned char>(m_bytes[index]);
    char cell[8];
    std::snprintf(cell, sizeof cell, "  %02X", byte);
    m_hex += cell;
    m_characters += byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
  }
  void padColumn() {
    if (m_bytes) m_hex += kBlankColumn;
  }
  void appendTo(std::string& text, const char* label) const {
    text.append(label).append(m_hex).append("     ").append(m_characters).append("\n");
  }

 private:
  const char* m_bytes;
  std::string m_hex;
  std::string m_characters;
};

}  // namespace

// ---- Creation and end of life ---------------------------------------------------

struct VOLTestHarness::CheckKind {
  const char* subject;
  bool warnOnly;  ///< a difference counts as a warning, not a failure
  const char* outsideOnPass;
  const char* outsideOnDifference;
};

const VOLTestHarness::CheckKind VOLTestHarness::kCheckFile = {"Check File: ", false,
                                                              "check_file() called outside test script",
                                                              "check_file() called outside test script"};
const VOLTestHarness::CheckKind VOLTestHarness::kCheckFileWarn = {
    "Check File: ", true, "check_file_warn() called outside test script",
    "check_file_warn() called outside test script"};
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

VOLTestHarness::VOLTestHarness() : m_memoryReader(readProcessMemory) { applyEffectiveWorkingDir(); }

VOLTestHarness::~VOLTestHarness() {
  try {
    closeLogFile();
  } catch (...) {
  }
}

std::int64_t VOLTestHarness::cpuMilliseconds() {
  return static_cast<std::int64_t>(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

// ---- Log target and level ------------------------------------------------------

bool VOLTestHarness::openLogFile(const char* fileName, bool atEnd) {
  m_logFileName = fileName ? fileName : "results.ctr";
  closeLogFile();
  m_logFile = KEL_GUARDED([] { return std::make_unique<std::ofstream>(); });
  m_logStream = m_logFile.get();
  m_logFile->open(m_logFileName, atEnd ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc);
  return m_logFile->is_open();
}

bool VOLTestHarness::closeLogFile() {
  const bool wasOpen = m_logFile && m_logFile->is_open();
  if (wasOpen) m_logFile->close();
  m_logFile.reset();
  m_logStream = nullptr;
  return wasOpen;
}

std::ostream* VOLTestHarness::getLogStream() {
  if (!m_logStream) m_logStream = &std::cout;
  return m_logStream;
}

std::ostream& VOLTestHarness::logTarget() { return m_logStream ? *m_logStream : std::cout; }

int VOLTestHarness::setLogLevel(int level) {
  const int previous = m_logLevel;
  m_logLevel = level;
  if (level != previous && m_logStream) *m_logStream << "Set Log Level: " << levelName(level) << std::endl;
  return previous;
}

// ---- Writing ------------------------------------------------------------------

void VOLTestHarness::log(const char* text, int level) {
  KEL_ASSERT(text);
  if (level <= m_logLevel) logTarget() << text;
}

void VOLTestHarness::scriptError(const char* message) {
  if (message && m_logLevel >= kMinimal) {
    // Checks on other threads may raise script errors at the same time.
    KELThreadGuard lock(m_outputLock);
    logTarget() << message << "\r\n";
  }
  (m_currentTest ? *m_currentTest : m_other).incrementScriptErrors();
}

void VOLTestHarness::lockOutput(bool lock) {
  if (lock) {
    m_outputLock.lock();
  } else {
    m_outputLock.unlock();
  }
}

void writeToHarnessLog(const char* text) {
  *VOLTestHarness::getInstance()->getLogStream() << (text ? text : "(null)");
}

// ---- Scripts and test cases ------------------------------------------------------

void VOLTestHarness::startScript(const char* description) {
  if (m_scriptOpen) {
    scriptError(">> Script Error: startScript() called inside test script");
    return;
  }
  m_scriptOpen = true;
  const bool logStreamWasSet = m_logStream != nullptr;
  writeBanner(std::cout, description);
  // A log stream that is the console already has its banner.
  if (logStreamWasSet && m_logStream != &std::cout) writeBanner(*m_logStream, description);
}

void VOLTestHarness::writeBanner(std::ostream& out, const char* description) {
  const std::string started = timeStamp();
  if (m_logLevel == kMinimal) {
    out << kTitleLine << std::endl;
    out << "=     Test Started: " << started << std::string(34, ' ') << "=" << std::endl;
    return;
  }
  out << kFrameLine << std::endl << kTitleLine << std::endl << kRuleLine << std::endl;
  if (m_logLevel != kConcise) {
    if (description) {
      out << "= Test Description: " << std::left << std::setw(53) << description << std::right << "      ="
          << std::endl;
    } else {
      out << "= Test Description: None                                                       =" << std::endl;
    }
  }
  if (!m_logStream) m_logStream = &std::cout;
  // Only a copy of the banner written elsewhere names the log file.
  if (&out != m_logStream) {
    if (!m_logFileName.empty()) {
      out << "= Log File: " << std::left << std::setw(61) << m_logFileName << std::right << "      ="
          << std::endl;
    } else {
      out << "= Log File: None                                                               =" << std::endl;
    }
  }
  out << "=  Test Started: " << started << std::string(37, ' ') << "=" << std::endl;
  out << kFrameLine << std::endl;
}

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
  if (description) {
    log(description, kNormal);
    log("\n", kNormal);
  }
}

bool VOLTestHarness::logCheckPass() {
  if (!m_currentTest) {
    scriptError(">> Script Error: logCheckPass() called outside test script");
    return false;
  }
  m_currentTest->incrementChecksPassed();
  return true;
}

bool VOLTestHarness::logCheckFail() {
  if (!m_currentTest) {
    scriptError(">> Script Error: logCheckFail() called outside test script");
    return false;
  }
  m_currentTest->incrementChecksFailed();
  return true;
}

bool VOLTestHarness::logCheckWarn() {
  if (!m_currentTest) {
    scriptError(">> Script Error: logCheckWarn() called outside test script");
    return false;
  }
  m_currentTest->incrementChecksWarned();
  return true;
}

int VOLTestHarness::endTest() {
  if (!m_currentTest) {
    scriptError(">> Script Error: endTest() called outside test case");
    return 0;
  }
  log("\n------------------------- End Test: ", kConcise);
  log(m_currentTest->getName().c_str(), kConcise);
  log("\n\n", kConcise);
  m_currentTest = nullptr;
  return 0;
}

bool VOLTestHarness::endScript(bool alsoToConsole) {
  if (!m_scriptOpen) scriptError(">> Script Error: endScript() called outside test script");
  std::ostream& log = logTarget();
  const int failed = writeSummary(log);
  // A log that is the console already has its summary.
  if (alsoToConsole && &log != &std::cout) writeSummary(std::cout);
  m_scriptOpen = false;
  m_currentTest = nullptr;
  m_testCases.clear();
  g_instance.reset();  // destroys this harness
  return failed == 0;
}

int VOLTestHarness::writeSummary(std::ostream& out) {
  Counts totals(m_other);
  for (const auto& test : m_testCases) totals.add(Counts(*test));
  // The verdict is kept at level 0 too, where nothing is written: a silent
  // script must not pass when it failed.
  const int result = totals.isFail() ? 1 : 0;
  if (m_logLevel < kMinimal) return result;

  const std::string finished = timeStamp();
  if (m_logLevel == kMinimal) {
    out << "= Test Finished: " << finished << "              TEST RESULT:   " << totals.verdict() << " ="
        << std::endl;
    return result;
  }
  const bool perTestRows = m_logLevel >= kNormal;
  out << kFrameLine << std::endl;
  out << "= Test Finished: " << finished << std::string(37, ' ') << "=" << std::endl;
  out << kRuleLine << std::endl;
  if (perTestRows) {
    out << "= Test                             Script  Checks  Checks  Checks        TEST  =" << std::endl;
    out << "= Case                             Errors  Failed  Passed  Warned       RESULT =" << std::endl;
  } else {
    out << "=                                  Script  Checks  Checks  Checks        TEST  =" << std::endl;
    out << "=                                  Errors  Failed  Passed  Warned       RESULT =" << std::endl;
  }
  out << kRuleLine << std::endl;
  if (perTestRows) {
    for (const auto& test : m_testCases) writeRow(out, test->getName(), Counts(*test));
    writeRow(out, "Other", Counts(m_other));
  }
  out << kRuleLine << std::endl;
  writeRow(out, "TOTALS", totals);
  out << kFrameLine << std::endl;
  return result;
}

// ---- Timer ----------------------------------------------------------------------

bool VOLTestHarness::isTimerRunning() const {
  return (m_timerStartClock != 0 && m_timerStopClock == 0) || (m_timerStartTime != 0 && m_timerStopTime == 0);
}

void VOLTestHarness::startTimer() {
  if (m_timerStartClock != 0 || m_timerStartTime != 0) {
    scriptError(">> Script Error: startTimer() called while timer is running");
    return;
  }
  m_timerStartClock = cpuMilliseconds();
  m_timerStartTime = std::time(nullptr);
  m_harnessClockAtTimerStart = getHarnessClockTotal();
  m_harnessElapsedAtTimerStart = getHarnessElapsedTotal();
  logLine(*this, "Start Timer:", kConcise);
}

void VOLTestHarness::stopTimer() {
  const bool neverStarted = m_timerStartClock == 0 && m_timerStartTime == 0;
  const bool alreadyStopped = m_timerStopClock != 0 && m_timerStopTime != 0;
  if (neverStarted || alreadyStopped) {
    scriptError(">> Script Error: stopTimer() called while timer not running");
    return;
  }
  m_timerStopClock = cpuMilliseconds();
  m_timerStopTime = std::time(nullptr);
  m_harnessClockAtTimerStop = getHarnessClockTotal();
  m_harnessElapsedAtTimerStop = getHarnessElapsedTotal();
  logLine(*this, "Stop Timer:", kConcise);
}

void VOLTestHarness::resetTimer() {
  if (isTimerRunning()) {
    scriptError(">> Script Error: resetTimer() called while timer is running");
    return;
  }
  m_timerStartClock = m_timerStopClock = 0;
  m_timerStartTime = m_timerStopTime = 0;
  logLine(*this, "Reset Timer:", kConcise);
}

std::uint64_t VOLTestHarness::getTimer(bool elapsed, bool including) {
  if (isTimerRunning()) {
    scriptError(">> Script Error: getTimer() called while timer is running");
    return 0;
  }
  std::uint64_t value = elapsed ? static_cast<std::uint64_t>(static_cast<std::int64_t>(
                                      std::difftime(m_timerStopTime, m_timerStartTime)))
                                : static_cast<std::uint64_t>(m_timerStopClock - m_timerStartClock);
  if (!including) {
    // Only the harness time of checks made while the timer ran is left out;
    // checks on several threads may add up to more than the interval.
    const auto harnessTime =
        static_cast<std::uint64_t>(elapsed ? m_harnessElapsedAtTimerStop - m_harnessElapsedAtTimerStart
                                           : m_harnessClockAtTimerStop - m_harnessClockAtTimerStart);
    value = value > harnessTime ? value - harnessTime : 0;
  }
  char text[128];
  std::snprintf(text, sizeof text, "Get Timer: %llu %s of %s time %s VOL time",
                static_cast<unsigned long long>(value), elapsed ? "seconds" : "milliseconds",
                elapsed ? "elapsed" : "CPU", including ? "including" : "excluding");
  logLine(*this, text, kNormal);
  return value;
}

// ---- Memory capture ------------------------------------------------------------

void VOLTestHarness::startMemory() {
  if (m_memoryState == 1) {
    scriptError(">> Script Error: startMemory() called while memory capture is running");
    return;
  }
  m_memoryState = 1;
  m_memoryLeaked = 0;
  m_memoryAtStart = m_memoryReader();
  logLine(*this, "Start Memory:", kConcise);
}

void VOLTestHarness::stopMemory() {
  if (m_memoryState != 1) {
    scriptError(">> Script Error: stopMemory() called while memory capture not running");
    return;
  }
  m_memoryState = 2;
  const std::uint64_t now = m_memoryReader();
  m_memoryLeaked = now > m_memoryAtStart ? now - m_memoryAtStart : 0;
  m_memoryAtStart = 0;
  logLine(*this, "Stop Memory:", kConcise);
}

std::uint64_t VOLTestHarness::getMemory() {
  if (m_memoryState == 0) {
    scriptError(">> Script Error: getMemory() called before a startMemory()");
  } else if (m_memoryState == 1) {
    scriptError(">> Script Error: getMemory() called while memory capture is running");
  } else {
    m_memoryState = 0;
    char text[96];
    std::snprintf(text, sizeof text, "Get Memory: %llu bytes have been leaked",
                  static_cast<unsigned long long>(m_memoryLeaked));
    logLine(*this, text, kNormal);
  }
  return m_memoryLeaked;
}

void VOLTestHarness::setMemoryReader(std::function<std::uint64_t()> reader) {
  m_memoryReader = reader ? std::move(reader) : readProcessMemory;
}

// ---- Harness time --------------------------------------------------------------

void VOLTestHarness::addHarnessTime(int clockTicks, int seconds) {
  KELThreadGuard lock(m_harnessTimeLock);
  m_harnessClockTotal += clockTicks;
  m_harnessElapsedTotal += seconds;
}

std::int64_t VOLTestHarness::getHarnessClockTotal() const {
  KELThreadGuard lock(m_harnessTimeLock);
  return m_harnessClockTotal;
}

std::int64_t VOLTestHarness::getHarnessElapsedTotal() const {
  KELThreadGuard lock(m_harnessTimeLock);
  return m_harnessElapsedTotal;
}

// ---- Byte checks ----------------------------------------------------------------

void VOLTestHarness::dumpByteDifferences(const char* actual, const char* expected, unsigned count,
                                         std::uint64_t offset) {
  const bool nullSide = !actual || !expected;
  unsigned compared = 0;
  unsigned unequal = 0;
  int linesShown = 0;
  while (count > 0 && linesShown < kDumpLineLimit) {
    const std::uint64_t lineOffset = offset + compared;
    DumpSide actualSide(actual);
    DumpSide expectedSide(expected);
    std::string markers;
    std::string markerCharacters;
    bool lineDiffers = false;
    unsigned column = 0;
    for (; column < kDumpColumns && count > 0; ++column, ++compared, --count) {
      actualSide.add(compared);
      expectedSide.add(compared);
      if (!nullSide && actual[compared] == expected[compared]) {
        markers += kBlankColumn;
        markerCharacters += ' ';
      } else {
        markers += "  ^^";
        markerCharacters += '^';
        ++unequal;
        lineDiffers = true;
      }
    }
    for (; column < kDumpColumns; ++column) {
      actualSide.padColumn();
      expectedSide.padColumn();
      markers += kBlankColumn;
    }
    if (lineDiffers) {
      if (m_logLevel < kDetailed) ++linesShown;
      char header[64];
      std::snprintf(header, sizeof header, "Offset: %#llX (%llu)\n",
                    static_cast<unsigned long long>(lineOffset), static_cast<unsigned long long>(lineOffset));
      std::string text = header;
      actualSide.appendTo(text, "  actual:");
      expectedSide.appendTo(text, "expected:");
      text.append("         ").append(markers).append("     ").append(markerCharacters).append("\n");
      log(text.c_str(), kNormal);
    }
    if (nullSide) break;  // a missing block is shown on one line only
  }
  char totals[96];
  std::snprintf(totals, sizeof totals, "%u bytes compared.  A total of %u bytes unequal\n", compared,
                unequal);
  log(totals, kNormal);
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
  HarnessTimeGuard harnessTime(*this);
  KEL_ASSERT(description);
  const FileComparison comparison = compareFiles(actualFile, expectedFile);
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
  const bool equal = actual && expected && std::memcmp(actual, expected, size) == 0;
  return reportCheck(kind, description, equal, [this, actual, expected, size] {
    dumpByteDifferences(static_cast<const char*>(actual), static_cast<const char*>(expected), size, 0);
  });
}

bool VOLTestHarness::reportCheck(const CheckKind& kind, const char* description, bool equal,
                                 const std::function<void()>& writeDifference) {
  const bool counted = equal ? logCheckPass() : kind.warnOnly ? logCheckWarn() : logCheckFail();
  if (!counted) {
    scriptError(equal ? kind.outsideOnPass : kind.outsideOnDifference);
    return false;
  }
  KELThreadGuard lock(m_outputLock);
  if (equal) {
    log(("PASSED: " + std::string(kind.subject) + description + "\n").c_str(), kConcise);
    return true;
  }
  log(((kind.warnOnly ? ">>  WARNED: " : ">>  FAILED: ") + std::string(kind.subject) + description + "\n")
          .c_str(),
      kMinimal);
  writeDifference();
  return false;
}
