/*
 * Checks that each engine from everyEngine keeps one verifyOutput contract. An identical pair
 * passes, and a differing pair fails with the overload that kContracts names. An output held in
 * memory is either read or ignored, as its contract says, and a missing master or actual is
 * reported with its exact path. The second test checks the engines that implement
 * MxDiffCleansingRuleHolder: they must return the probe's own pattern list, append catalogue and
 * user rules to it, and, if they compare cleansed texts, apply a rule added there. EngineProbe
 * supplies each engine and the master and actual paths it uses for kTestName.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/EngineProbe.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

const char* const kTestName = "suite/Q1Sales.spec";

std::string vmdText(unsigned int referencedObjects) {
  // The VMD engine is fed this structured text instead of the plain "same" and "other" lines. Its
  // two versions differ only in the final count, 3 against 4.
  return "VMD\nprocess\nMapping Mode - Shared\n--\n"
         "Mapping Statistics - Virtual Objects (Current/Max/Cumulative): 1/2/1000\n"
         "Paging Statistics - Page Outs: 5\n"
         "Total Objects with reference count > 0 : " +
         std::to_string(referencedObjects) + "\n";
}

// kContracts keys these by the name everyEngine gives each engine, so a configured variant such as
// "MxDiffCgsFileEngine(CGS, chart)" has an entry of its own.
struct Contract {
  /// How a differing pair is reported: "FailDiffNormalized" by engines with
  /// cleansing patterns, "FailDiff" by the others.
  const char* differs;
  /// True when an output held in memory is compared from memory.
  bool readsMemory;
};

// clang-format off
const std::map<std::string, Contract> kContracts = {
    {"MxDiffNaoFileEngine",                   {"FailDiffNormalized", true}},
    {"MxDiffPnaoFileEngine",                  {"FailDiffNormalized", true}},
    {"MxDiffCgsFileEngine",                   {"FailDiffNormalized", false}},
    {"MxDiffCgsFileEngine(CGS, chart)",       {"FailDiffNormalized", false}},
    {"MxDiffDrilledReportSpecEngine",         {"FailDiffNormalized", true}},
    {"MxDiffRefQueryItemEngine",              {"FailDiffNormalized", true}},
    {"MxDiffDrillUpDownStateEngine",          {"FailDiffNormalized", true}},
    {"MxDiffPagedLayoutDataXmlFileEngine",    {"FailDiffNormalized", true}},
    {"MxDiffRawXmlFileEngine",                {"FailDiffNormalized", true}},
    {"MxDiffMhtFileEngine",                   {"FailDiffNormalized", true}},
    {"MxDiffRaFileEngine",                    {"FailDiffNormalized", true}},
    {"MxDiffHtmlFileEngine",                  {"FailDiffNormalized", true}},
    {"MxDiffXhtmlFileEngine",                 {"FailDiffNormalized", true}},
    {"MxDiffXmlFileEngine",                   {"FailDiff",           true}},
    {"MxDiffVizFileEngine",                   {"FailDiff",           true}},
    {"MxDiffXlsFileEngine",                   {"FailDiffNormalized", true}},
    {"MxDiffXlwaFileEngine",                  {"FailDiffNormalized", true}},
    {"MxDiffPrpFileEngine",                   {"FailDiff",           true}},
    {"MxDiffPrpFileEngine(PRP)",              {"FailDiff",           true}},
    {"MxDiffLayoutDataXmlPngFileEngine",      {"FailDiff",           true}},
    {"MxDiffPagedLayoutDataXmlPngFileEngine", {"FailDiff",           true}},
    {"MxDiffRawXmlPngFileEngine",             {"FailDiff",           true}},
    {"MxDiffXhtmlPngFileEngine",              {"FailDiff",           true}},
    {"MxDiffHtmlPngFileEngine",               {"FailDiff",           true}},
    {"MxDiffPdfFileEngine",                   {"FailDiff",           false}},
    {"MxDiffXlsxFileEngine",                  {"FailDiff",           false}},
    {"MxDiffSingleXlsFileEngine",             {"FailDiffNormalized", false}},
    {"MxDiffCsvFileEngine",                   {"FailDiff",           false}},
    {"MxDiffJsonFileEngine",                  {"FailDiff",           false}},
    {"MxDiffCsiFileEngine",                   {"FailDiff",           false}},
    {"MxDiffDiTreeFileEngine",                {"FailDiff",           false}},
    {"MxDiffVmdFileEngine",                   {"FailDiff",           true}},
};
// clang-format on

/// Every engine, one after another, in a fresh workspace; the probed script
/// engines compare file contents without starting a process.
class EngineContract : public ::testing::Test {
 protected:
  // Runs the whole verifyOutput path with one recording listener and returns every call it
  // received. Comparing against a one-element vector therefore also checks that exactly one result
  // is reported.
  std::vector<std::string> verify(MxDiffEngine& engine, MxTestInfo* testInfo) {
    RecordingListener listener;
    engine.verifyOutput({&listener}, kTestName, testInfo);
    return listener.calls;
  }

  TempWorkspace m_workspace;
};

TEST_F(EngineContract, EveryEngineKeepsTheContract) {
  // Requiring equal sizes, together with the lookup below, ties each engine to exactly one
  // contract, so an engine cannot be added without one.
  ASSERT_EQ(kContracts.size(), everyEngine().size()) << "every engine needs its contract";
  for (const EngineUnderTest& entry : everyEngine()) {
    SCOPED_TRACE(entry.name);
    const auto contract = kContracts.find(entry.name);
    ASSERT_NE(contract, kContracts.end());
    // A null argument builds the engine without a sub-folder; the layout tests pass "batch1" to
    // place one.
    const std::unique_ptr<EngineProbe> probe = entry.make(nullptr);
    MxDiffFileEngine& engine = probe->engine();
    const EngineProbe::Pair pair = probe->pairFor(kTestName);
    const bool isVmd = entry.name == "MxDiffVmdFileEngine";
    const std::string same = isVmd ? vmdText(3) : "same\n";
    const std::string other = isVmd ? vmdText(4) : "other\n";

    m_workspace.writeFile(pair.master, same);
    m_workspace.writeFile(pair.actual, same);
    // With both files identical, the listener must get one Pass call naming the actual path.
    EXPECT_EQ(verify(engine, nullptr), (std::vector<std::string>{"Pass:" + pair.actual})) << "identical pair";

    m_workspace.writeFile(pair.actual, other);
    EXPECT_EQ(verify(engine, nullptr),
              (std::vector<std::string>{contract->second.differs + (":" + pair.actual)}))
        << "differing pair";

    // The disk holds an identical output, memory a differing one.
    m_workspace.writeFile(pair.actual, same);
    // The actual on disk now matches the master, so the verdict shows which source the engine
    // read: engines that read memory report the difference, and the others pass.
    MxTestInfo differingInMemory;
    differingInMemory.addOutputStream(pair.actual, false) << other;
    const std::string fromMemory = contract->second.readsMemory ? contract->second.differs : "Pass";
    EXPECT_EQ(verify(engine, &differingInMemory), (std::vector<std::string>{fromMemory + ":" + pair.actual}))
        << "output in memory and on disk";

    // Memory alone holds the output.
    std::remove(pair.actual.c_str());
    // Once the disk file is removed, engines that read memory still pass, while the others find no
    // actual and report FailFileMissing.
    MxTestInfo onlyInMemory;
    onlyInMemory.addOutputStream(pair.actual, false) << same;
    const std::string memoryOnly = contract->second.readsMemory ? "Pass" : "FailFileMissing";
    EXPECT_EQ(verify(engine, &onlyInMemory), (std::vector<std::string>{memoryOnly + ":" + pair.actual}))
        << "output only in memory";

    // Restores the actual, so that in the two performDiff calls below only the path ending in
    // ".missing" is absent. getMissingFile must return exactly that path.
    m_workspace.writeFile(pair.actual, same);
    const std::string missingMaster = pair.master + ".missing";
    const std::unique_ptr<MxDiffResult> noMaster = engine.performDiff(missingMaster, pair.actual, nullptr);
    const auto* masterMissing = dynamic_cast<const MxDiffResultFailFileMissing*>(noMaster.get());
    ASSERT_NE(masterMissing, nullptr) << "missing master";
    EXPECT_EQ(masterMissing->getMissingFile(), missingMaster);

    const std::string missingActual = pair.actual + ".missing";
    const std::unique_ptr<MxDiffResult> noActual = engine.performDiff(pair.master, missingActual, nullptr);
    const auto* actualMissing = dynamic_cast<const MxDiffResultFailFileMissing*>(noActual.get());
    ASSERT_NE(actualMissing, nullptr) << "missing actual";
    EXPECT_EQ(actualMissing->getMissingFile(), missingActual);
  }
}

// Every engine that compares cleansed texts offers its rules through the
// interface a caller reaches them by, and a rule added there takes part in
// its comparisons.
TEST_F(EngineContract, EveryEngineThatCleansesTakesRulesThroughTheInterface) {
  for (const EngineUnderTest& entry : everyEngine()) {
    SCOPED_TRACE(entry.name);
    const std::unique_ptr<EngineProbe> probe = entry.make(nullptr);
    // Rule holding is detected by dynamic_cast. An engine without the interface must not be marked
    // as cleansing in kContracts, and its probe must expose no pattern list.
    auto* const holder = dynamic_cast<MxDiffCleansingRuleHolder*>(&probe->engine());
    const bool cleanses = std::string(kContracts.at(entry.name).differs) == "FailDiffNormalized";
    if (!holder) {
      EXPECT_FALSE(cleanses) << "compares cleansed texts but offers no rules";
      EXPECT_EQ(probe->patterns(), nullptr);
      continue;
    }
    // Comparing addresses shows that the interface hands out the very list the probe sees, not a
    // copy.
    EXPECT_EQ(&holder->getCleansingPatterns(), probe->patterns());
    const std::size_t before = holder->getCleansingPatterns().size();
    holder->addCatalogueRule(MxDiffNormalizationPatterns::ID_ATTRIBUTE);
    holder->addRule(std::make_unique<MxDiffNormalizationPattern>("other", "same", "other-is-same",
                                                                 MxDiffMatchLimits::forUserRules()));
    const MxDiffNormalizationPatternList& rules = holder->getCleansingPatterns();
    // The two added rules must grow the list by exactly two, with the catalogue pattern second to
    // last and the user rule last. Additions therefore keep their order at the end of the list.
    ASSERT_EQ(rules.size(), before + 2);
    EXPECT_EQ(*std::prev(rules.end(), 2),
              MxDiffNormalizationPatterns::getPattern(MxDiffNormalizationPatterns::ID_ATTRIBUTE));
    EXPECT_EQ(rules.back()->getName(), "other-is-same");
    // Engines that hold rules but do not compare cleansed texts only have to keep the list. The
    // comparison check applies to the cleansing engines alone.
    if (!cleanses) continue;
    const EngineProbe::Pair pair = probe->pairFor(kTestName);
    m_workspace.writeFile(pair.master, "same\n");
    m_workspace.writeFile(pair.actual, "other\n");
    // For a cleansing engine, the added other-is-same rule is what makes this otherwise differing
    // pair pass.
    EXPECT_EQ(verify(probe->engine(), nullptr), (std::vector<std::string>{"Pass:" + pair.actual}));
  }
}

}  // namespace
