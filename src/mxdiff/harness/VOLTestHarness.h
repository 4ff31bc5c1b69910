#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <ostream>
#include <string>

#include "mxdiff/harness/VOLTestCase.h"
#include "mxdiff/mxdiff_export.h"
#include "mxdiff/platform/KELThreadCriticalSection.h"

/// The test harness of a script-driven test driver: one object per process,
/// reached through getInstance() and destroyed by endScript(). A script is a
/// sequence of test cases; each counts passed, failed and warned checks and
/// script errors (operations called in the wrong state, which never throw).
/// The log goes to the console or to a log file, filtered by the log level:
/// 0 None, 1 Minimal, 2 Concise, 3 Normal, 4 Detailed.
///
/// Scripts, test cases, the log target and the level belong to the script's
/// thread; the checks (logCheck*, check_file*, checkMemory*) may run on
/// several threads at once, and each keeps its output lines together.
class MXDIFF_API VOLTestHarness {
 public:
  // Log levels: a message of level n is written when the log level is n or higher.
  static constexpr int kLevelNone = 0;
  static constexpr int kLevelMinimal = 1;
  static constexpr int kLevelConcise = 2;
  static constexpr int kLevelNormal = 3;
  static constexpr int kLevelDetailed = 4;

  /// Returns the process's harness, creating it on first use. Not owned by the caller.
  static VOLTestHarness* getInstance();

  /// Processor time of the process in milliseconds, as timers and checks count it.
  static std::int64_t cpuMilliseconds();

  // Log target and level.

  /// Sends the log to `fileName` ("results.ctr" when null), replacing any log
  /// file; appends when `atEnd` is true, else starts it empty. False when the
  /// file could not be opened: the log is then lost until the next change.
  bool openLogFile(const char* fileName, bool atEnd);
  /// Sends the log to the console again; true when a log file was open.
  bool closeLogFile();
  /// The log target, set to the console first when none is set. Not owned by the caller.
  std::ostream* getLogStream();
  int getLogLevel() const { return m_logLevel; }
  /// Returns the previous level.
  int setLogLevel(int level);

  // Writing.

  /// Writes `text` (not null) when `level` is at most the log level.
  void log(const char* text, int level);
  /// Writes `message` (may be null) at level 1 and counts a script error
  /// against the current test case, or against "Other" outside one.
  void scriptError(const char* message);
  /// Takes (true) or releases (false) the lock that keeps a check's output
  /// lines together; pair the calls on every path.
  void lockOutput(bool lock);
  /// The lock that keeps a check's output lines together: hold it with a
  /// KELThreadGuard rather than pairing lockOutput calls by hand.
  KELThreadCriticalSection& getOutputLock() { return m_outputLock; }

  // Scripts and test cases.

  /// Writes the start banner; `description` may be null.
  void startScript(const char* description);
  /// Starts a test case named `name` (not null) and makes it current;
  /// `description` may be null.
  void startTest(const char* name, const char* description);
  bool logCheckPass();
  bool logCheckFail();
  bool logCheckWarn();
  /// Always returns 0.
  int endTest();
  /// Writes the summary to the log (and to the console as well when asked),
  /// then destroys this harness: the pointer must not be used afterwards.
  /// True when the script passed.
  bool endScript(bool alsoToConsole);

  /// The current test case, or null. Owned by the harness.
  VOLTestCase* getCurrentTest() const { return m_currentTest; }
  /// `test` must be null or one of getTestCases().
  void setCurrentTest(VOLTestCase* test) { m_currentTest = test; }
  /// Every test case of the script, in start order.
  const std::list<std::unique_ptr<VOLTestCase>>& getTestCases() const { return m_testCases; }
  /// The counters of the summary's "Other" row: script errors raised outside a test case.
  const VOLTestCase& getOtherCounters() const { return m_other; }

  // Timer: processor or calendar time, with or without the harness's own
  // time in checks made while the timer ran.

  void startTimer();
  void stopTimer();
  void resetTimer();
  /// Milliseconds of processor time, or whole seconds when `elapsed`; 0 while the timer runs.
  std::uint64_t getTimer(bool elapsed, bool including);

  // Memory capture: the growth of the process's memory between startMemory and stopMemory.

  void startMemory();
  void stopMemory();
  /// The bytes leaked by the last completed capture.
  std::uint64_t getMemory();
  /// Replaces the source of memory readings (bytes in use by the process); an
  /// empty function restores the default.
  void setMemoryReader(std::function<std::uint64_t()> reader);

  // Harness time: processor milliseconds and whole seconds spent in checks.

  void addHarnessTime(int clockTicks, int seconds);
  std::int64_t getHarnessClockTotal() const;
  std::int64_t getHarnessElapsedTotal() const;

  // Byte checks of files and memory blocks.

  /// Writes at level 3 a hex dump of the 16-byte lines of `actual` and
  /// `expected` that differ, at most 10 lines below level 4, then the totals.
  /// Either pointer may be null; `offset` is added to every position shown.
  void dumpByteDifferences(const char* actual, const char* expected, unsigned count, std::uint64_t offset);
  /// Null or unreadable files make the check fail. `description` must not be null.
  bool check_file(const char* description, const char* actualFile, const char* expectedFile);
  /// As check_file, but a difference counts as a warning.
  bool check_file_warn(const char* description, const char* actualFile, const char* expectedFile);
  /// A null block always differs. `description` must not be null.
  bool checkMemory(const char* description, const void* actual, const void* expected, unsigned size);
  /// As checkMemory, but a difference counts as a warning.
  bool checkMemoryWarn(const char* description, const void* actual, const void* expected, unsigned size);

 private:
  struct CheckKind;
  static const CheckKind kCheckFile;
  static const CheckKind kCheckFileWarn;
  static const CheckKind kCheckMemory;
  static const CheckKind kCheckMemoryWarn;

  // Only getInstance() creates the harness; endScript() or the end of the process destroys it.
  friend struct std::default_delete<VOLTestHarness>;
  VOLTestHarness();
  ~VOLTestHarness();
  VOLTestHarness(const VOLTestHarness&) = delete;
  VOLTestHarness& operator=(const VOLTestHarness&) = delete;

  /// The log stream, or the console when none is set (without storing it).
  std::ostream& logTarget();
  bool fileCheck(const CheckKind& kind, const char* description, const char* actualFile,
                 const char* expectedFile);
  bool memoryCheck(const CheckKind& kind, const char* description, const void* actual, const void* expected,
                   unsigned size);
  /// Counts and reports a finished check; `writeDifference` adds the details
  /// of a difference under the output lock.
  bool reportCheck(const CheckKind& kind, const char* description, bool equal,
                   const std::function<void()>& writeDifference);

  std::string m_logFileName;
  std::ostream* m_logStream = nullptr;  ///< null: the console
  std::unique_ptr<std::ofstream> m_logFile;
  int m_logLevel = 0;
  bool m_scriptOpen = false;
  VOLTestCase m_other{"Other"};

  struct Measurements;  ///< the timer, the memory capture and the harness's own time
  std::unique_ptr<Measurements> m_measurements;

  std::list<std::unique_ptr<VOLTestCase>> m_testCases;
  VOLTestCase* m_currentTest = nullptr;
  KELThreadCriticalSection m_outputLock{0};
};

/// Writes `text` ("(null)" when null) to the harness's log whatever the log level.
MXDIFF_API void writeToHarnessLog(const char* text);
