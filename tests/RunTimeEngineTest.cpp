// Engines built from rows of the engine table that the caller owns: their
// layout comes from the row, whatever class compares, and the numbers
// engine keeps the contract of every engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/EngineProbe.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

// Test name shared by every test: its folder "suite" and its stem "Q1Sales" give the master root
// and the pattern prefix, as in suite/Masters/batch1/LOG/Q1Sales*.log.
const char* const kTestName = "suite/Q1Sales.spec";

// Runs a full verification of kTestName with one recording listener and returns its log of entries
// like "Pass:<actual path>". testInfo is null when the outputs exist only on disk.
std::vector<std::string> verify(MxDiffEngine& engine, MxTestInfo* testInfo) {
  RecordingListener listener;
  engine.verifyOutput({&listener}, kTestName, testInfo);
  return listener.calls;
}

// Every engine class must turn the same row into the same glob and output folder. The batch
// "batch1" follows Masters/ and also follows the type name, the row's "/LOG/" becomes the
// subfolder, and "*.log" gets the test's stem as its prefix.
TEST(RunTimeEngine, EveryClassTakesItsFoldersAndPatternFromTheRow) {
  const MxDiffOwnedEngineDefinition row("v5DebugLOG", "/LOG/", "*.log", MxDiffEngineDefinition::ON_DISK);
  std::vector<std::unique_ptr<EngineProbe>> probes;
  probes.push_back(std::make_unique<ProbedEngine<MxDiffDefinedTextFileEngine>>("batch1", row.definition()));
  probes.push_back(std::make_unique<ProbedEngine<MxDiffByteIdentityFileEngine>>("batch1", row.definition()));
  // The numbers engine also takes a count of significant digits, here 6.
  probes.push_back(std::make_unique<ProbedEngine<MxDiffNumbersFileEngine>>("batch1", row.definition(), 6));
  probes.push_back(std::make_unique<ProbedEngine<MxDiffVmdFileEngine>>("batch1", row.definition()));
  probes.push_back(std::make_unique<ProbedEngine<MxDiffScriptFileEngine>>(
      "batch1", row.definition(), std::vector<std::string>{"./compare"}));
  // Loops by index so that the trace names which engine, in build order, broke the expectation.
  for (std::size_t index = 0; index < probes.size(); ++index) {
    SCOPED_TRACE("engine " + std::to_string(index) + " in the order built");
    const std::unique_ptr<EngineProbe>& probe = probes[index];
    EXPECT_EQ(probe->engine().getOutputDirectoryTypeName(), "v5DebugLOG");
    EXPECT_EQ(probe->glob(kTestName), "suite/Masters/batch1/LOG/Q1Sales*.log");
    EXPECT_EQ(probe->outputDirectory(), "../webcontent/bi/v5DebugLOG/batch1");
  }
  // Rows of the caller's own have no catalogue rules: only those the caller adds.
  EXPECT_TRUE(probes.front()->patterns()->empty());
}

// m_pair is computed in the constructor from m_engine. Members initialise in declaration order, so
// m_engine must stay declared above m_pair.
class NumbersEngine : public ::testing::Test {
 protected:
  NumbersEngine() : m_pair(m_engine.pairFor(kTestName)) {}

  TempWorkspace m_workspace;
  MxDiffOwnedEngineDefinition m_row{"v5DebugLOG", "/LOG/", "*.log",
                                    MxDiffEngineDefinition::IN_MEMORY_OR_ON_DISK};
  // 6 significant digits give the tolerance of 1e-06 that appears in the reasons below.
  ProbedEngine<MxDiffNumbersFileEngine> m_engine{nullptr, m_row.definition(), 6};
  EngineProbe::Pair m_pair;
};

TEST_F(NumbersEngine, ComparesTheNumbersWithinItsDigitsFromFilesOrMemory) {
  m_workspace.writeFile(m_pair.master, "took 1.234567 s for 42 rows\n");
  m_workspace.writeFile(m_pair.actual, "1.2345672 seconds, 42 rows\n");
  // 1.234567 and 1.2345672 differ by 2e-07, which is within 1e-06, and 42 matches 42. The words
  // around the numbers differ, but only the numbers are compared, so the pair passes.
  EXPECT_EQ(verify(m_engine, nullptr), (std::vector<std::string>{"Pass:" + m_pair.actual}));

  // Numbers beyond the tolerance and a number more are both differences in
  // contents, each with its reason.
  const struct {
    const char* actual;
    const char* reason;
  } failures[] = {
      {"took 1.2345 s for 42 rows\n",
       "number 1, master line 1:6, actual line 1:6: 1.234567 vs 1.2345 differ by 6.7e-05, more than the "
       "tolerance 1e-06 at 6 significant digits"},
      {"took 1.234567 s for 42 rows in 3 parts\n",
       "master has 2 numbers, actual 3: actual's number 3, 3 at line 1:32, has no counterpart"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.actual);
    m_workspace.writeFile(m_pair.actual, failure.actual);
    EXPECT_EQ(verify(m_engine, nullptr), (std::vector<std::string>{"FailDiff:" + m_pair.actual}));
    // Each actual is checked twice: verifyOutput gives the listener's verdict, and performDiff
    // returns an owned result whose reason dynamic_cast exposes.
    const std::unique_ptr<MxDiffResult> result = m_engine.performDiff(m_pair.master, m_pair.actual, nullptr);
    const auto* difference = dynamic_cast<const MxDiffResultFailDiff*>(result.get());
    ASSERT_NE(difference, nullptr);
    EXPECT_EQ(difference->getReason(), failure.reason);
  }

  // The row reads outputs held in memory from memory.
  std::remove(m_pair.actual.c_str());
  MxTestInfo testInfo;
  testInfo.addOutputStream(m_pair.actual, false) << "1.234567 42";
  EXPECT_EQ(verify(m_engine, &testInfo), (std::vector<std::string>{"Pass:" + m_pair.actual}));
}

TEST_F(NumbersEngine, AMissingFileIsNamedAndADigitCountOutOfRangeIsRefused) {
  m_workspace.writeFile(m_pair.actual, "1\n");
  // The actual exists but the master does not, so the result names the master path as the missing
  // file.
  const std::unique_ptr<MxDiffResult> noMaster = m_engine.performDiff(m_pair.master, m_pair.actual, nullptr);
  const auto* masterMissing = dynamic_cast<const MxDiffResultFailFileMissing*>(noMaster.get());
  ASSERT_NE(masterMissing, nullptr);
  EXPECT_EQ(masterMissing->getMissingFile(), m_pair.master);

  m_workspace.writeFile(m_pair.master, "1\n");
  const std::string missingActual = m_pair.actual + ".missing";
  const std::unique_ptr<MxDiffResult> noActual = m_engine.performDiff(m_pair.master, missingActual, nullptr);
  const auto* actualMissing = dynamic_cast<const MxDiffResultFailFileMissing*>(noActual.get());
  ASSERT_NE(actualMissing, nullptr);
  EXPECT_EQ(actualMissing->getMissingFile(), missingActual);

  // A digit count of 0 is refused at construction with KELAssertError.
  EXPECT_THROW(MxDiffNumbersFileEngine(nullptr, m_row.definition(), 0), KELAssertError);
}

}  // namespace
