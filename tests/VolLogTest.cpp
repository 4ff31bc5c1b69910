/*
 * Covers how each diff result reports to the VOL log. Each result records exactly one check, with
 * a description and a pass flag, which RecordingVolLog captures. Of the results tested, only a
 * normalized failure also writes to the harness console. It prints a FAILED line and, from log
 * level 3 up, a hex and character dump starting at the first differing byte. A missing master
 * buffer or harness raises KELAssertError after the check is already recorded, and the harness
 * output lock must not stay held afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "mxdiff/mxdiff.h"
#include "support/HarnessFixture.h"
#include "support/RecordingVolLog.h"

namespace {

using Check = RecordingVolLog::Check;

// Heap copy including the terminating NUL, in the char-array form that the normalized failure
// takes.
std::unique_ptr<char[]> textOf(const std::string& text) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

// Fixed master and actual names; `position` is the byte offset of the first difference.
MxDiffResultFailDiffNormalized normalizedFailure(const std::string& master, const std::string& actual,
                                                 unsigned position) {
  return MxDiffResultFailDiffNormalized("Masters/r.html", "out/r.html", textOf(master), textOf(actual),
                                        position);
}

class VolLog : public HarnessFixture {
 protected:
  RecordingVolLog log;
};

// ---- Descriptions --------------------------------------------------------------------

TEST_F(VolLog, DescribesEachResultAsOneCheck) {
  harness().setLogLevel(4);
  MxDiffResultPass pass("Masters/a.html", "out/a.html");
  MxDiffResultFailDiff differ("Masters/b.html", "out/b.html");
  MxDiffResultFail fail("Masters/c.html", "out/c.html");
  MxDiffResultFailFileMissing missingMaster("Masters/d.html", "out/d.html", "Masters/d.html");
  MxDiffResultFailFileMissing missingActual("Masters/e.html", "out/e.html", "out/e.html");
  for (const MxDiffResult* result :
       std::initializer_list<const MxDiffResult*>{&pass, &differ, &fail, &missingMaster, &missingActual}) {
    // Results are notified through the base pointer, so each description comes from the result's
    // own type.
    result->notifyListener(log);
  }
  EXPECT_EQ(log.checks, (std::vector<Check>{
                            {"Contents are equivalent: Masters/a.html and out/a.html", true},
                            {"Contents are equivalent: Masters/b.html and out/b.html", false},
                            {"Contents are equivalent: Masters/c.html and out/c.html", false},
                            {"Master file is missing: Masters/d.html", false},
                            {"Actual file is missing: out/e.html", false},
                        }));
  EXPECT_EQ(console.take(), "");  // only normalized failures write to the harness
}

// The missing file counts as the master only when it equals the master name exactly; a name
// differing only in case is described as the actual file.
TEST_F(VolLog, MissingFileIsTheMasterOnlyOnAnExactMatch) {
  MxDiffResultFailFileMissing result("Masters/d.html", "out/d.html", "masters/d.html");
  result.notifyListener(log);
  ASSERT_EQ(log.checks.size(), 1u);
  EXPECT_EQ(log.checks[0].description, "Actual file is missing: masters/d.html");
}

// ---- Normalized failures ------------------------------------------------------------------

TEST_F(VolLog, NormalizedFailureDumpsFromTheFirstDifference) {
  // The dump shows the actual row first, then the expected row, then ^^ under each unequal byte.
  // The offset appears in hex and in decimal. Ten bytes are compared, the length of the shorter
  // text after position 0.
  harness().setLogLevel(3);
  normalizedFailure(std::string(300, 'm'), "aaaaaaaaaa", 0).notifyListener(log);
  EXPECT_EQ(
      log.checks,
      (std::vector<Check>{{"Normalized contents are equivalent: Masters/r.html and out/r.html", false}}));
  EXPECT_EQ(console.take(),
            ">>  FAILED: Check File: Masters/r.html and out/r.html\n"
            "Offset: 0 (0)\n"
            "  actual:  61  61  61  61  61  61  61  61  61  61                             aaaaaaaaaa\n"
            "expected:  6D  6D  6D  6D  6D  6D  6D  6D  6D  6D                             mmmmmmmmmm\n"
            "           ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^                             ^^^^^^^^^^\n"
            "10 bytes compared.  A total of 10 bytes unequal\n"
            "\n");
}

// The dump starts at 1000 (0X3E8) in rows of 16 bytes and stops after 128 bytes, which is 8 rows.
// The last row starts at 1112 (0X458), and no row starts at 1128 (0X468).
TEST_F(VolLog, DumpOfALongTextStopsAfter128Bytes) {
  harness().setLogLevel(4);
  normalizedFailure(std::string(2000, 'm'), std::string(1000, 'm') + std::string(1000, 'a'), 1000)
      .notifyListener(log);
  const std::string output = console.take();
  EXPECT_EQ(output.find(">>  FAILED: Check File: Masters/r.html and out/r.html\nOffset: 0X3E8 (1000)\n"), 0u);
  EXPECT_NE(output.find("Offset: 0X458 (1112)\n"), std::string::npos);
  EXPECT_EQ(output.find("Offset: 0X468"), std::string::npos);
  EXPECT_NE(output.find("\n128 bytes compared.  A total of 128 bytes unequal\n\n"), std::string::npos);
}

TEST_F(VolLog, PositionAtOrPastTheEndOfTheShorterTextDumpsNothing) {
  // 5 equals the length of "abcde"; 4000000000 lies far beyond either text. In both cases nothing
  // is dumped, and both totals are 0.
  for (const unsigned position : {5u, 4000000000u}) {
    SCOPED_TRACE(position);
    harness().setLogLevel(3);
    normalizedFailure("abcde", "abcdefgh", position).notifyListener(log);
    EXPECT_EQ(console.take(),
              ">>  FAILED: Check File: Masters/r.html and out/r.html\n"
              "0 bytes compared.  A total of 0 bytes unequal\n"
              "\n");
  }
}

TEST_F(VolLog, OnlyTheResultLineAtLevelOne) {
  // Level 1 keeps the FAILED line but drops the dump and the byte totals; the check is still
  // recorded.
  harness().setLogLevel(1);
  normalizedFailure("abc", "abd", 2).notifyListener(log);
  EXPECT_EQ(console.take(), ">>  FAILED: Check File: Masters/r.html and out/r.html\n");
  ASSERT_EQ(log.checks.size(), 1u);
}

// Returns whether another thread can take and release the output lock.
// A lock left held fails the test instead of hanging it: the thread is left behind.
bool outputLockIsFree(VOLTestHarness& harness) {
  // The promise is shared, so the detached thread can still set it after this function has
  // returned.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([&harness, done] {
    harness.lockOutput(true);
    harness.lockOutput(false);
    done->set_value();
  }).detach();
  return finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

TEST_F(VolLog, MissingTextIsAnAssertionThatReleasesTheLock) {
  harness().setLogLevel(1);
  // A null master buffer. The FAILED line is already printed when the assertion is raised inside
  // MxDiffVolLog.cpp.
  MxDiffResultFailDiffNormalized result("Masters/r.html", "out/r.html", nullptr, textOf("abc"), 0);
  try {
    result.notifyListener(log);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(masterBuffer);");
    EXPECT_EQ(error.getBackTrace().at(0).sourceFile, "MxDiffVolLog.cpp");
  }
  EXPECT_EQ(log.checks.size(), 1u);  // the check was recorded first
  EXPECT_EQ(console.take(), ">>  FAILED: Check File: Masters/r.html and out/r.html\n");
  ASSERT_TRUE(outputLockIsFree(harness()));
}

TEST_F(VolLog, NullHarnessIsAnAssertion) {
  // A log built with false has no harness; the check is still recorded before the assertion.
  RecordingVolLog withoutHarness(false);
  try {
    normalizedFailure("abc", "abd", 2).notifyListener(withoutHarness);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(harness);");
  }
  EXPECT_EQ(withoutHarness.checks.size(), 1u);
}

}  // namespace
