/*
 * Tests VOLTimer and VOLMemoryCapture as state machines fed readings by the test rather than by a
 * clock or allocator. The timer moves Idle, Running, Stopped, and reset returns it to Idle; the
 * capture moves Idle, Capturing, Captured, and markRead returns it to Idle. A call in the wrong
 * state returns false and changes nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mxdiff/detail/VOLMemoryCapture.h"
#include "mxdiff/detail/VOLTimer.h"

namespace {

// ---- Timer ------------------------------------------------------------------------

using TimerState = VOLTimer::State;

// clock and time give the CPU and elapsed intervals; harnessClock and harnessElapsed give the
// harness's share of each.
VOLTimer::Reading reading(std::int64_t clock, std::time_t time, std::int64_t harnessClock,
                          std::int64_t harnessElapsed) {
  VOLTimer::Reading now;
  now.clock = clock;
  now.time = time;
  now.harnessClock = harnessClock;
  now.harnessElapsed = harnessElapsed;
  return now;
}

TEST(Timer, RefusedCallsChangeNothing) {
  VOLTimer timer;
  // Refused: stop while Idle, start or reset while Running, start or stop once Stopped. value
  // reads 0 until stop, then clock 250 - 100 = 150 and time 13 - 10 = 3.
  EXPECT_FALSE(timer.stop(reading(1, 1, 0, 0)));
  EXPECT_EQ(timer.state(), TimerState::Idle);
  EXPECT_TRUE(timer.start(reading(100, 10, 0, 0)));
  EXPECT_FALSE(timer.start(reading(500, 50, 0, 0)));
  EXPECT_FALSE(timer.reset());
  EXPECT_EQ(timer.state(), TimerState::Running);
  EXPECT_EQ(timer.value(false, true), 0u);
  EXPECT_TRUE(timer.stop(reading(250, 13, 0, 0)));
  EXPECT_FALSE(timer.stop(reading(900, 90, 0, 0)));
  EXPECT_FALSE(timer.start(reading(900, 90, 0, 0)));
  EXPECT_EQ(timer.state(), TimerState::Stopped);
  EXPECT_EQ(timer.value(false, true), 150u);
  EXPECT_EQ(timer.value(true, true), 3u);
  EXPECT_TRUE(timer.reset());
  EXPECT_EQ(timer.state(), TimerState::Idle);
  EXPECT_EQ(timer.value(false, true), 0u);
}

TEST(Timer, ExcludingSubtractsTheHarnessTimeOfTheSameUnit) {
  struct Row {
    const char* name;
    bool elapsed;
    bool including;
    std::uint64_t value;
  };
  // 1000 ms and 20 s pass, of which the harness took 300 ms and 5 s.
  const VOLTimer::Reading start = reading(1000, 100, 40, 7);
  const VOLTimer::Reading stop = reading(2000, 120, 340, 12);
  // CPU: 2000 - 1000 = 1000, less the harness's 340 - 40 = 300, gives 700. Elapsed: 120 - 100 =
  // 20, less 12 - 7 = 5, gives 15.
  for (const Row& row :
       {Row{"cpu including", false, true, 1000}, Row{"cpu excluding", false, false, 700},
        Row{"elapsed including", true, true, 20}, Row{"elapsed excluding", true, false, 15}}) {
    SCOPED_TRACE(row.name);
    VOLTimer timer;
    timer.start(start);
    timer.stop(stop);
    EXPECT_EQ(timer.value(row.elapsed, row.including), row.value);
  }
}

// Harness shares of 50 and 3 exceed the intervals of 10 and 1, so both values are 0 rather than
// wrapping the unsigned result.
TEST(Timer, MoreHarnessTimeThanTheIntervalReadsAsZero) {
  VOLTimer timer;
  timer.start(reading(1000, 100, 0, 0));
  timer.stop(reading(1010, 101, 50, 3));
  EXPECT_EQ(timer.value(false, false), 0u);
  EXPECT_EQ(timer.value(true, false), 0u);
}

// ---- Memory capture ------------------------------------------------------------------

using MemoryState = VOLMemoryCapture::State;

// Hands out the given readings in turn and records how many were taken.
struct Readings {
  // Each call hands out the next value, and values.at throws once they run out, so an extra read
  // fails the test. The lambda holds this, so the Readings must outlive every call of the reader.
  std::vector<std::uint64_t> values;
  std::size_t taken = 0;
  VOLMemoryCapture::Reader reader() {
    return [this] { return values.at(taken++); };
  }
};

// Only the accepted start and stop read memory, so taken ends at 2 and leaked is 1600 - 1000 =
// 600; before stop it reads 0.
TEST(MemoryCapture, RefusedCallsNeitherReadNorChangeAnything) {
  Readings memory{{1000, 1600}};
  VOLMemoryCapture capture;
  EXPECT_FALSE(capture.stop(memory.reader()));
  EXPECT_EQ(capture.state(), MemoryState::Idle);
  EXPECT_TRUE(capture.start(memory.reader()));
  EXPECT_FALSE(capture.start(memory.reader()));
  EXPECT_EQ(capture.state(), MemoryState::Capturing);
  EXPECT_EQ(capture.leaked(), 0u);
  EXPECT_TRUE(capture.stop(memory.reader()));
  EXPECT_FALSE(capture.stop(memory.reader()));
  EXPECT_EQ(capture.state(), MemoryState::Captured);
  EXPECT_EQ(capture.leaked(), 600u);
  EXPECT_EQ(memory.taken, 2u);
}

// markRead returns a Captured capture to Idle but keeps leaked at 600 until the next start clears
// it; a drop from 2000 to 1500 counts as 0.
TEST(MemoryCapture, ReadResultStaysUntilTheNextStart) {
  Readings memory{{1000, 1600, 2000, 1500}};
  VOLMemoryCapture capture;
  capture.start(memory.reader());
  capture.stop(memory.reader());
  capture.markRead();
  EXPECT_EQ(capture.state(), MemoryState::Idle);
  EXPECT_EQ(capture.leaked(), 600u);
  capture.start(memory.reader());
  EXPECT_EQ(capture.leaked(), 0u);
  capture.stop(memory.reader());
  EXPECT_EQ(capture.leaked(), 0u) << "shrinking is no leak";
}

// markRead leaves a running capture in Capturing.
TEST(MemoryCapture, MarkReadLeavesACaptureRunning) {
  Readings memory{{1000}};
  VOLMemoryCapture capture;
  capture.start(memory.reader());
  capture.markRead();
  EXPECT_EQ(capture.state(), MemoryState::Capturing);
}

}  // namespace
