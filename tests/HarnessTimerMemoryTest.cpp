/*
 * Covers the timer and memory-capture state machines of the harness and its harness-time
 * accounting. Parameterised scenarios run sequences of calls and compare each call's console
 * output and the running script-error count of the current test. Other tests read the timer in CPU
 * milliseconds or elapsed seconds, including or excluding harness time, and check cpuMilliseconds
 * against std::clock. They also check that HarnessTimeGuard and the checks add to the harness
 * clock total. Memory readings are fed in through setMemoryReader from a queue, so leak values are
 * exact.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/HarnessFixture.h"

namespace {

using HarnessTimerAndMemory = HarnessFixture;

// ---- Timer ------------------------------------------------------------------------

enum class TimerCall { Start, Stop, Reset, Get };

// Gives a label for SCOPED_TRACE; the empty string after the switch is reached only by a value
// outside the enum.
const char* nameOf(TimerCall call) {
  switch (call) {
    case TimerCall::Start:
      return "startTimer";
    case TimerCall::Stop:
      return "stopTimer";
    case TimerCall::Reset:
      return "resetTimer";
    case TimerCall::Get:
      return "getTimer";
  }
  return "";
}

struct TimerStep {
  TimerCall call;
  std::string expectedOutput;  ///< at level 2, where readings are not written
};

struct TimerScenario {
  const char* name;
  std::vector<TimerStep> steps;
};
void PrintTo(const TimerScenario& row, std::ostream* out) { *out << row.name; }

const std::string kNotRunning = ">> Script Error: stopTimer() called while timer not running\r\n";
const std::string kStartRefused = ">> Script Error: startTimer() called while timer is running\r\n";
const std::string kResetRefused = ">> Script Error: resetTimer() called while timer is running\r\n";
const std::string kGetRefused = ">> Script Error: getTimer() called while timer is running\r\n";

class TimerStates : public HarnessFixture, public ::testing::WithParamInterface<TimerScenario> {};

TEST_P(TimerStates, AcceptOrRefuseEachCall) {
  // The output expected in each step is written for level 2, and later steps read the current
  // test's script errors.
  startScriptWithTest(2);
  int expectedErrors = 0;
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const TimerStep& step = GetParam().steps[i];
    SCOPED_TRACE(std::to_string(i) + ": " + nameOf(step.call));
    switch (step.call) {
      case TimerCall::Start:
        harness().startTimer();
        break;
      case TimerCall::Stop:
        harness().stopTimer();
        break;
      case TimerCall::Reset:
        harness().resetTimer();
        break;
      case TimerCall::Get:
        harness().getTimer(false, true);
        break;
    }
    EXPECT_EQ(console.take(), step.expectedOutput);
    // A step whose expected output starts with ">> Script Error" is a refused call and adds one to
    // the running error count.
    if (step.expectedOutput.rfind(">> Script Error", 0) == 0) ++expectedErrors;
    EXPECT_EQ(harness().getCurrentTest()->getScriptErrors(), expectedErrors);
  }
}

// The timer goes from idle to running on start and to stopped on stop, and a stopped timer must be
// reset before it can start again. A running timer refuses get, reset and start. Reading an idle
// or stopped timer writes nothing at level 2 and is not an error.
INSTANTIATE_TEST_SUITE_P(Calls, TimerStates,
                         ::testing::Values(TimerScenario{"StopBeforeStartLeavesTheTimerIdle",
                                                         {{TimerCall::Stop, kNotRunning},
                                                          {TimerCall::Get, ""},
                                                          {TimerCall::Reset, "Reset Timer:\r\n"},
                                                          {TimerCall::Start, "Start Timer:\r\n"}}},
                                           TimerScenario{"StoppedTimerMustBeResetBeforeRestart",
                                                         {{TimerCall::Start, "Start Timer:\r\n"},
                                                          {TimerCall::Stop, "Stop Timer:\r\n"},
                                                          {TimerCall::Start, kStartRefused},
                                                          {TimerCall::Stop, kNotRunning},
                                                          {TimerCall::Reset, "Reset Timer:\r\n"},
                                                          {TimerCall::Start, "Start Timer:\r\n"}}},
                                           TimerScenario{"RunningTimerCanOnlyBeStopped",
                                                         {{TimerCall::Start, "Start Timer:\r\n"},
                                                          {TimerCall::Get, kGetRefused},
                                                          {TimerCall::Reset, kResetRefused},
                                                          {TimerCall::Start, kStartRefused},
                                                          {TimerCall::Stop, "Stop Timer:\r\n"},
                                                          {TimerCall::Get, ""},
                                                          {TimerCall::Get, ""}}}),
                         [](const ::testing::TestParamInfo<TimerScenario>& row) {
                           return std::string(row.param.name);
                         });

// A refused read returns 0 and is counted as a script error even at level 0.
TEST_F(HarnessTimerAndMemory, GetTimerWhileRunningReturnsZero) {
  startScriptWithTest(0);
  harness().startTimer();
  EXPECT_EQ(harness().getTimer(true, true), 0u);
  EXPECT_EQ(harness().getCurrentTest()->getScriptErrors(), 1);
}

TEST_F(HarnessTimerAndMemory, StoppedTimerCanBeReadAgainAndAgain) {
  startScriptWithTest(3);
  harness().startTimer();
  // Spins until at least 3 ms of processor time has passed, so the stopped reading is at least 3.
  for (const std::int64_t start = VOLTestHarness::cpuMilliseconds();
       VOLTestHarness::cpuMilliseconds() < start + 3;) {
  }
  harness().stopTimer();
  console.take();
  const std::uint64_t first = harness().getTimer(false, true);
  EXPECT_GE(first, 3u);
  EXPECT_EQ(harness().getTimer(false, true), first);
  EXPECT_EQ(console.take(),
            "Get Timer: " + std::to_string(first) + " milliseconds of CPU time including VOL time\r\n" +
                "Get Timer: " + std::to_string(first) + " milliseconds of CPU time including VOL time\r\n");
}

// The elapsed flag picks seconds of elapsed time instead of milliseconds of CPU time; the
// including flag picks whether harness time is counted.
TEST_F(HarnessTimerAndMemory, GetTimerNamesUnitKindAndHarnessTime) {
  startScriptWithTest(3);
  harness().startTimer();
  harness().stopTimer();
  struct Reading {
    bool elapsed;
    bool including;
    const char* pattern;
  };
  const Reading readings[] = {
      {false, true, "Get Timer: \\d+ milliseconds of CPU time including VOL time\r\n"},
      {false, false, "Get Timer: \\d+ milliseconds of CPU time excluding VOL time\r\n"},
      {true, true, "Get Timer: \\d+ seconds of elapsed time including VOL time\r\n"},
      {true, false, "Get Timer: \\d+ seconds of elapsed time excluding VOL time\r\n"},
  };
  for (const Reading& reading : readings) {
    SCOPED_TRACE(reading.pattern);
    console.take();
    harness().getTimer(reading.elapsed, reading.including);
    EXPECT_TRUE(std::regex_match(console.take(), std::regex(reading.pattern)));
  }
}

TEST_F(HarnessTimerAndMemory, ExcludingLeavesOutOnlyHarnessTimeSpentWhileTimed) {
  startScriptWithTest(0);
  // The first argument pairs with the CPU reading and the second with the elapsed reading, as the
  // subtractions below show.
  harness().addHarnessTime(100000, 100);  // before the timer: not part of the interval
  harness().startTimer();
  harness().stopTimer();
  EXPECT_EQ(harness().getTimer(false, false), harness().getTimer(false, true));
  EXPECT_EQ(harness().getTimer(true, false), harness().getTimer(true, true));

  harness().resetTimer();
  harness().startTimer();
  harness().addHarnessTime(1, 1);
  harness().stopTimer();
  const std::uint64_t cpu = harness().getTimer(false, true);
  const std::uint64_t elapsed = harness().getTimer(true, true);
  // One unit of harness time added while the timer ran is subtracted from each reading, with a
  // floor of 0.
  EXPECT_EQ(harness().getTimer(false, false), cpu > 1 ? cpu - 1 : 0);
  EXPECT_EQ(harness().getTimer(true, false), elapsed > 1 ? elapsed - 1 : 0);

  // More harness time than the interval (checks on several threads) reads as 0, not as a wrapped count.
  harness().resetTimer();
  harness().startTimer();
  harness().addHarnessTime(100000, 100);
  harness().stopTimer();
  EXPECT_EQ(harness().getTimer(false, false), 0u);
  EXPECT_EQ(harness().getTimer(true, false), 0u);
}

// The reading must lie between the std::clock values taken just before and just after, each
// converted to milliseconds.
TEST(HarnessClock, CountsProcessorTimeInMilliseconds) {
  const std::clock_t before = std::clock();
  const std::int64_t milliseconds = VOLTestHarness::cpuMilliseconds();
  const std::clock_t after = std::clock();
  EXPECT_GE(milliseconds, static_cast<std::int64_t>(before) * 1000 / CLOCKS_PER_SEC);
  EXPECT_LE(milliseconds, static_cast<std::int64_t>(after) * 1000 / CLOCKS_PER_SEC);
}

// The guard adds the CPU time of its scope to the total, which is at least the 3 ms spent spinning
// inside it.
TEST_F(HarnessTimerAndMemory, TimeGuardAddsTheProcessorTimeOfItsScope) {
  const std::int64_t before = harness().getHarnessClockTotal();
  std::int64_t spent = 0;
  {
    HarnessTimeGuard guard(harness());
    const std::int64_t start = VOLTestHarness::cpuMilliseconds();
    while (VOLTestHarness::cpuMilliseconds() < start + 3) {
    }
    spent = VOLTestHarness::cpuMilliseconds() - start;
  }
  EXPECT_GE(harness().getHarnessClockTotal() - before, spent);
}

TEST_F(HarnessTimerAndMemory, EveryCheckAddsHarnessTime) {
  startScriptWithTest(0);
  // 64u << 20 is 67,108,864 bytes, large enough for the comparison to take measurable processor
  // time.
  const std::vector<char> block(64u << 20, 'x');  // big enough to take processor time
  const std::int64_t before = harness().getHarnessClockTotal();
  const std::int64_t start = VOLTestHarness::cpuMilliseconds();
  harness().checkMemory("big block", block.data(), block.data(), static_cast<unsigned>(block.size()));
  const std::int64_t spent = VOLTestHarness::cpuMilliseconds() - start;
  // The guard sits inside the measured stretch, up to a rounding millisecond at each end.
  EXPECT_LE(harness().getHarnessClockTotal() - before, spent);
  EXPECT_GE(harness().getHarnessClockTotal() - before, spent - 2);
}

// ---- Memory capture --------------------------------------------------------------------

enum class MemoryCall { Start, Stop, Get };

struct MemoryStep {
  MemoryCall call;
  // Queued for the reader only when the call is expected to be accepted.
  std::uint64_t reading;  ///< what the process reports at this call (Start and Stop)
  std::string expectedOutput;
  std::uint64_t expectedLeak;  ///< what getMemory returns (Get only)
};

struct MemoryScenario {
  const char* name;
  std::vector<MemoryStep> steps;
};
void PrintTo(const MemoryScenario& row, std::ostream* out) { *out << row.name; }

class MemoryCapture : public HarnessFixture, public ::testing::WithParamInterface<MemoryScenario> {};

// The reader pops one queued reading per call. Readings are queued only for Start and Stop steps
// that should be accepted, so an empty queue after each step shows that refused calls and Get
// never read memory.
TEST_P(MemoryCapture, FollowsItsStates) {
  startScriptWithTest(3);
  std::deque<std::uint64_t> readings;
  harness().setMemoryReader([&readings] {
    const std::uint64_t reading = readings.front();
    readings.pop_front();
    return reading;
  });
  int expectedErrors = 0;
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const MemoryStep& step = GetParam().steps[i];
    SCOPED_TRACE(i);
    const bool refused = step.expectedOutput.rfind(">> Script Error", 0) == 0;
    switch (step.call) {
      case MemoryCall::Start:
        if (!refused) readings.push_back(step.reading);
        harness().startMemory();
        break;
      case MemoryCall::Stop:
        if (!refused) readings.push_back(step.reading);
        harness().stopMemory();
        break;
      case MemoryCall::Get:
        EXPECT_EQ(harness().getMemory(), step.expectedLeak);
        break;
    }
    EXPECT_TRUE(readings.empty()) << "memory read when it should not be";
    EXPECT_EQ(console.take(), step.expectedOutput);
    if (refused) ++expectedErrors;
    EXPECT_EQ(harness().getCurrentTest()->getScriptErrors(), expectedErrors);
  }
}

const std::string kStartMemory = "Start Memory:\r\n";
const std::string kStopMemory = "Stop Memory:\r\n";
const std::string kGetBeforeStart = ">> Script Error: getMemory() called before a startMemory()\r\n";

// The leak is the stop reading minus the start reading, or 0 when memory shrank; 6000004096 -
// 6000000000 = 4096 is kept exactly above 32 bits. A second Get is refused as if no capture had
// been made, yet still returns the 500 last reported. In the last scenario, the capture from 10 to
// 20 is replaced by the one from 30 to 35, giving 5.
INSTANTIATE_TEST_SUITE_P(
    Calls, MemoryCapture,
    ::testing::Values(
        MemoryScenario{"GrowthIsTheLeakAndIsReadOnce",
                       {{MemoryCall::Start, 1000, kStartMemory, 0},
                        {MemoryCall::Stop, 1500, kStopMemory, 0},
                        {MemoryCall::Get, 0, "Get Memory: 500 bytes have been leaked\r\n", 500},
                        {MemoryCall::Get, 0, kGetBeforeStart, 500}}},
        MemoryScenario{"ShrinkingIsNoLeak",
                       {{MemoryCall::Start, 2000, kStartMemory, 0},
                        {MemoryCall::Stop, 1500, kStopMemory, 0},
                        {MemoryCall::Get, 0, "Get Memory: 0 bytes have been leaked\r\n", 0}}},
        MemoryScenario{"LargeProcessesKeepExactCounts",
                       {{MemoryCall::Start, 6000000000ull, kStartMemory, 0},
                        {MemoryCall::Stop, 6000004096ull, kStopMemory, 0},
                        {MemoryCall::Get, 0, "Get Memory: 4096 bytes have been leaked\r\n", 4096}}},
        MemoryScenario{"WrongStatesAreRefused",
                       {{MemoryCall::Stop, 0,
                         ">> Script Error: stopMemory() called while memory capture not running\r\n", 0},
                        {MemoryCall::Get, 0, kGetBeforeStart, 0},
                        {MemoryCall::Start, 10, kStartMemory, 0},
                        {MemoryCall::Start, 0,
                         ">> Script Error: startMemory() called while memory capture is running\r\n", 0},
                        {MemoryCall::Get, 0,
                         ">> Script Error: getMemory() called while memory capture is running\r\n", 0},
                        {MemoryCall::Stop, 20, kStopMemory, 0},
                        // A captured result may be discarded by starting anew.
                        {MemoryCall::Start, 30, kStartMemory, 0},
                        {MemoryCall::Stop, 35, kStopMemory, 0},
                        {MemoryCall::Get, 0, "Get Memory: 5 bytes have been leaked\r\n", 5}}}),
    [](const ::testing::TestParamInfo<MemoryScenario>& row) { return std::string(row.param.name); });

// An empty reader makes the harness read the process's real memory; the whole cycle must pass
// without a script error.
TEST_F(HarnessTimerAndMemory, DefaultMemoryReaderMeasuresTheProcess) {
  startScriptWithTest(0);
  harness().setMemoryReader({});
  harness().startMemory();
  harness().stopMemory();
  harness().getMemory();
  EXPECT_EQ(harness().getCurrentTest()->getScriptErrors(), 0);
  EXPECT_GT(KELUtMemory::getMemoryConsumption(nullptr, nullptr), 0u);
}

}  // namespace
