/*
 * Checks that counts and log output hold together when the singleton VOLTestHarness is used from
 * two threads at once. The test first records, on the console, the dump lines that one failing
 * checkMemory prints for each letter. With a log file open, each thread then runs kRounds rounds
 * of two memory checks, a file check and a warning, and afterwards two threads raise script errors
 * outside any test. The log file is then read line by line: each line is classified, and the lines
 * after each failed memory check must match that letter's reference dump exactly.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/HarnessFixture.h"
#include "support/TempWorkspace.h"

namespace {

using HarnessThreads = HarnessFixture;

constexpr int kRounds = 1000;
constexpr unsigned kBlockSize = 40;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The blocks a worker for `letter` compares: equal to itself, and one byte different.
std::string sameBlock(char letter) { return std::string(kBlockSize, letter); }
// Changes byte 20 of the 40 to '#', so each comparison has exactly one differing byte.
std::string changedBlock(char letter) {
  std::string block = sameBlock(letter);
  block[20] = '#';
  return block;
}

// Each round adds two passes (equal blocks and a file compared with itself), one failure and one
// warning, giving 2*2*kRounds passes, 2*kRounds failures and 2*kRounds warnings over both threads.
void runChecks(char letter) {
  VOLTestHarness& harness = *VOLTestHarness::getInstance();
  const std::string same = sameBlock(letter);
  const std::string changed = changedBlock(letter);
  const std::string file = std::string(1, letter) + ".txt";
  for (int round = 0; round < kRounds; ++round) {
    const std::string description = letter + std::to_string(round);
    harness.checkMemory(description.c_str(), same.data(), same.data(), kBlockSize);
    harness.checkMemory(description.c_str(), changed.data(), same.data(), kBlockSize);
    harness.check_file(description.c_str(), file.c_str(), file.c_str());
    harness.logCheckWarn();
  }
}

// No test is current after endTest, so each pass is a script error counted under the Other
// counters.
void raiseScriptErrors() {
  for (int round = 0; round < kRounds; ++round) VOLTestHarness::getInstance()->logCheckPass();
}

void runOnTwoThreads(void (*work)(char)) {
  std::thread first(work, 'A');
  std::thread second(work, 'B');
  first.join();
  second.join();
}

// Two threads check at once: every count arrives, and the lines of each
// check stay together in the log.
TEST_F(HarnessThreads, ChecksFromTwoThreadsCountAllAndKeepTheirLinesTogether) {
  TempWorkspace workspace;
  workspace.writeFile("A.txt", "file of A");
  workspace.writeFile("B.txt", "file of B");
  harness().setLogLevel(3);
  harness().startScript(nullptr);
  harness().startTest("Reference", nullptr);
  std::map<char, std::vector<std::string>> referenceDumps;
  for (const char letter : {'A', 'B'}) {
    console.take();
    harness().checkMemory("reference", changedBlock(letter).data(), sameBlock(letter).data(), kBlockSize);
    std::vector<std::string> lines = linesOf(console.take());
    // What remains are the five dump lines that follow the result line.
    lines.erase(lines.begin());  // the result line
    referenceDumps[letter] = lines;
  }
  ASSERT_EQ(referenceDumps['A'].size(), 5u);

  ASSERT_TRUE(harness().openLogFile("threads.log", false));
  harness().startTest("Threads", nullptr);
  runOnTwoThreads(runChecks);
  const VOLTestCase& test = *harness().getCurrentTest();
  EXPECT_EQ(test.getChecksPassed(), 2 * 2 * kRounds);
  EXPECT_EQ(test.getChecksFailed(), 2 * kRounds);
  EXPECT_EQ(test.getChecksWarned(), 2 * kRounds);
  EXPECT_EQ(test.getScriptErrors(), 0);
  harness().endTest();

  std::thread first(raiseScriptErrors);
  std::thread second(raiseScriptErrors);
  first.join();
  second.join();
  EXPECT_EQ(harness().getOtherCounters().getScriptErrors(), 2 * kRounds);
  ASSERT_TRUE(harness().closeLogFile());

  int passedLines = 0;
  int failedBlocks = 0;
  int scriptErrorLines = 0;
  const std::vector<std::string> lines = linesOf(workspace.readFile("threads.log"));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Skips the test start and end separators and the blank lines around them.
    if (line.rfind("------------------------- ", 0) == 0 || line.empty()) continue;
    // The trailing '\r' is still present because linesOf splits only on '\n'.
    if (line == ">> Script Error: logCheckPass() called outside test script\r") {
      ++scriptErrorLines;
    } else if (line.rfind("PASSED: Check Memory: ", 0) == 0 || line.rfind("PASSED: Check File: ", 0) == 0) {
      ++passedLines;
    } else if (line.rfind(">>  FAILED: Check Memory: ", 0) == 0) {
      // The prefix ">>  FAILED: Check Memory: " is 26 characters, so index 26 is the first
      // character of the description, which is the worker's letter.
      const char letter = line[26];
      // Makes sure all five dump lines that follow the failure line exist before they are copied.
      ASSERT_LE(i + 5, lines.size() - 1);
      const std::vector<std::string> block(lines.begin() + static_cast<long>(i) + 1,
                                           lines.begin() + static_cast<long>(i) + 6);
      ASSERT_EQ(block, referenceDumps[letter]) << "torn block after line " << i;
      ++failedBlocks;
      // Together with the loop's increment, this moves past the five dump lines just compared.
      i += 5;
    } else {
      FAIL() << "unexpected line " << i << ": " << line;
    }
  }
  EXPECT_EQ(passedLines, 2 * 2 * kRounds);
  EXPECT_EQ(failedBlocks, 2 * kRounds);
  EXPECT_EQ(scriptErrorLines, 2 * kRounds);
}

}  // namespace
