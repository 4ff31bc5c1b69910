// How many tests a worker holds: enough for about two milliseconds of its
// work while tests are small, two while they are long or not yet timed.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "cli/workers/WorkerPace.h"

namespace {

using mxcli::WorkerPace;
using std::chrono::microseconds;

// `count` tests that took `took` each.
struct TestsTaking {
  microseconds took;
  int count;
};

struct PaceCase {
  const char* name;
  std::vector<TestsTaking> runs;  ///< the finished tests, in order
  std::size_t held;
};

const PaceCase kCases[] = {
    {"no test finished yet", {}, 2},
    {"small reports", {{microseconds(100), 3}}, 16},
    {"half a millisecond each", {{microseconds(500), 2}}, 4},
    {"long reports", {{microseconds(2000000), 1}}, 2},
    {"a long report after small ones", {{microseconds(100), 20}, {microseconds(900000), 1}}, 2},
    {"small reports again after a long one", {{microseconds(900000), 1}, {microseconds(50), 60}}, 16},
};

TEST(WorkerPace, HoldsAboutTwoMillisecondsOfWork) {
  for (const PaceCase& row : kCases) {
    SCOPED_TRACE(row.name);
    WorkerPace::Clock::time_point now{};
    WorkerPace pace(now);
    for (const TestsTaking& run : row.runs) {
      for (int i = 0; i < run.count; ++i) {
        now += run.took;
        pace.testFinished(now);
      }
    }
    EXPECT_EQ(pace.testsToHold(), row.held);
  }
}

}  // namespace
