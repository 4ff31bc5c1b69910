// A listener written for one kind of result must compile without a warning
// under -Woverloaded-virtual; this file is the proof.
#pragma GCC diagnostic error "-Woverloaded-virtual"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "mxdiff/compare/MxDiffUserRule.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/engines/MxDiffHtmlFileEngine.h"
#include "mxdiff/listener.h"
#include "mxdiff/verify.h"
#include "support/FakeFileEngine.h"
#include "support/TempWorkspace.h"
#include "support/VmdText.h"

namespace {

using Kind = mxdiff::Outcome::Kind;

const char* const kTest = "../suite/sales/Orders.spec";
const char* const kHtml = "<html><body>\n<p id=\"x1\">Total 12</p>\n</body></html>\n";

/// A suite in a folder of its own ("qa/run", "qa/suite", "qa/webcontent/bi"),
/// verified with absolute settings while the working folder lies elsewhere.
class VerifierTest : public ::testing::Test {
 protected:
  VerifierTest() : m_workspace("elsewhere") {}

  std::string qa(const std::string& path) const { return m_workspace.path() + "/../qa/" + path; }
  void write(const std::string& path, const std::string& contents) const {
    m_workspace.writeFile("../qa/" + path, contents);
  }
  void master(const std::string& name, const std::string& contents) const {
    write("suite/sales/Masters/" + name, contents);
  }
  void output(const std::string& folder, const std::string& name, const std::string& contents) const {
    write("webcontent/bi/" + folder + "/" + name, contents);
  }
  mxdiff::Verifier verifier(std::vector<mxdiff::Rule> rules = {}) const {
    mxdiff::Verifier::Settings settings;
    settings.runFolder = qa("run");
    settings.rules = std::move(rules);
    return mxdiff::Verifier(std::move(settings));
  }

  TempWorkspace m_workspace;
};

std::string canonical(const std::string& path) { return std::filesystem::weakly_canonical(path).string(); }

// ---- every kind with its reason, as the verifier gives it

struct KindCase {
  const char* name;
  std::function<void()> fixture;
  const char* format;
  Kind kind;
  const char* reason;
};

TEST_F(VerifierTest, EveryKindComesWithItsReason) {
  const std::vector<KindCase> cases = {
      {"identical html passes",
       [this] {
         master("Orders.html", kHtml);
         output("v5DebugHTML", "Orders.html", kHtml);
       },
       "html", Kind::Pass, ""},
      {"csv that differs names the first difference in the stored files",
       [this] {
         master("CSV/Orders.csv", "a,b\n1,2\n");
         output("v5DebugCSV", "Orders.csv", "a,b\n1,3\n");
       },
       "csv", Kind::Differs, "master line 2:3, actual line 2:3"},
      {"normalized html names the place in the stored files",
       [this] {
         master("Orders.html", kHtml);
         output("v5DebugHTML", "Orders.html", "<html><body>\n<p id=\"x2\">Total 13</p>\n</body></html>\n");
       },
       "html", Kind::DiffersAfterNormalization, "master line 2:19, actual line 2:19"},
      {"an output that is not there", [this] { master("JSON/Orders.json", "{}"); }, "json",
       Kind::MissingActual, "missing actual"},
      {"a master that is a folder cannot be compared",
       [this] { std::filesystem::create_directories(qa("suite/sales/Masters/vmd/Orders.vmd")); }, "vmd",
       Kind::Error, "master is not a regular file (folder)"},
      {"vmd figures beyond their tolerance",
       [this] {
         master("vmd/Orders.vmd", wellFormedVmdText(3));
         output("v5DebugVMD", "Orders.vmd", wellFormedVmdText(4));
       },
       "vmd", Kind::Differs, "referenced objects 3 vs 4"},
  };
  for (const KindCase& expected : cases) {
    SCOPED_TRACE(expected.name);
    std::filesystem::remove_all(qa(""));
    expected.fixture();
    const std::vector<mxdiff::Outcome> outcomes = verifier().verify(kTest, {expected.format});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, expected.kind);
    EXPECT_EQ(outcomes[0].format, expected.format);
    EXPECT_EQ(outcomes[0].reason, expected.reason);
  }
}

TEST_F(VerifierTest, NewOutputsAndTestsWithoutMastersAreSaid) {
  output("v5DebugCSV", "Orders.csv", "a\n");
  const std::vector<mxdiff::Outcome> outcomes = verifier().verify(kTest, {"csv", "html"});
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].kind, Kind::NewOutput);
  EXPECT_EQ(outcomes[0].actual, canonical(qa("webcontent/bi/v5DebugCSV/Orders.csv")));
  EXPECT_EQ(outcomes[0].master, canonical(qa("suite/sales/Masters/CSV/Orders.csv")));
  EXPECT_EQ(outcomes[1].kind, Kind::NoMasters);
  EXPECT_EQ(mxdiff::describe(outcomes[1]),
            "WARN  " + canonical(qa("suite/sales/Orders.spec")) + ": no masters");
}

TEST_F(VerifierTest, FirstDifferenceGivesBytesAndPlaces) {
  master("CSV/Orders.csv", "a,b\n1,2\n");
  output("v5DebugCSV", "Orders.csv", "a,b\n1,3\n");
  const mxdiff::Outcome outcome = verifier().verify(kTest, {"csv"}).at(0);
  ASSERT_TRUE(outcome.firstDifference);
  EXPECT_EQ(outcome.firstDifference->masterByte, 6u);
  EXPECT_EQ(outcome.firstDifference->actual.line, 2u);
  EXPECT_EQ(outcome.firstDifference->actual.column, 3u);
  EXPECT_EQ(mxdiff::describe(outcome), "FAIL  csv  " + outcome.master + " vs " + outcome.actual +
                                           ": contents differ: master line 2:3, actual line 2:3");
}

// ---- the words of every kind

TEST(OutcomeDescribe, EveryKindHasItsLine) {
  struct Row {
    Kind kind;
    const char* reason;
    const char* line;
  };
  const Row rows[] = {
      {Kind::Pass, "", "PASS  html  m vs a"},
      {Kind::Differs, "master line 1:2, actual line 1:2",
       "FAIL  html  m vs a: contents differ: master line 1:2, actual line 1:2"},
      {Kind::DiffersAfterNormalization, "master line 3:1, actual line 4:1",
       "FAIL  html  m vs a: contents differ after normalization: master line 3:1, actual line 4:1"},
      {Kind::MissingMaster, "missing master", "FAIL  html  m vs a: missing master"},
      {Kind::MissingActual, "missing actual", "FAIL  html  m vs a: missing actual"},
      {Kind::Error, "Rule 'r' stopped", "ERROR  html  m vs a: could not compare: Rule 'r' stopped"},
      {Kind::NewOutput, "no master", "NEW  html  a: no master"},
      {Kind::NoMasters, "no masters", "WARN  m: no masters"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    mxdiff::Outcome outcome;
    outcome.kind = row.kind;
    outcome.format = "html";
    outcome.master = "m";
    outcome.actual = "a";
    outcome.reason = row.reason;
    EXPECT_EQ(mxdiff::describe(outcome), row.line);
  }
}

// ---- nothing silent: what the call refuses

TEST_F(VerifierTest, CallsThatCannotBeAnsweredSayWhyAndName) {
  master("Orders.html", kHtml);
  master("CSV/Orders.csv", "a\n");
  struct Row {
    const char* name;
    std::vector<std::string> formats;
    mxdiff::Outputs outputs;
    const char* path;
    const char* message;
  };
  const std::string absolute = qa("webcontent/bi/v5DebugHTML/Orders.html");
  const Row rows[] = {
      {"unknown format", {"html", "htm"}, {}, "htm", "unknown format 'htm'"},
      {"output no master pairs with",
       {"html"},
       {{"../webcontent/bi/v5DebugHTML/Other.html", "x"}},
       "../webcontent/bi/v5DebugHTML/Other.html",
       "no master of the selected formats pairs with the output"},
      {"output of a format not selected",
       {"csv"},
       {{"../webcontent/bi/v5DebugHTML/Orders.html", "x"}},
       "../webcontent/bi/v5DebugHTML/Orders.html",
       "no master of the selected formats pairs with the output"},
      {"csv is read from disk only",
       {"csv"},
       {{"../webcontent/bi/v5DebugCSV/Orders.csv", "a\n"}},
       "../webcontent/bi/v5DebugCSV/Orders.csv",
       "format 'csv' reads its outputs from disk only"},
      {"one output under two spellings",
       {"html"},
       {{"./../webcontent/bi/v5DebugHTML/Orders.html", "x"}, {absolute, "y"}},
       nullptr,
       "is given twice"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      verifier().verify(kTest, row.formats, row.outputs);
      ADD_FAILURE() << "no error";
    } catch (const mxdiff::VerifyError& error) {
      EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
      if (row.path) {
        EXPECT_EQ(error.path(), row.path);
      }
    }
  }
}

TEST_F(VerifierTest, OutputInMemoryIsFoundUnderAnySpellingOfItsPath) {
  master("Orders.html", kHtml);
  output("v5DebugHTML", "Orders.html", "stale output on disk\n");
  const std::vector<std::string> spellings = {"../webcontent/bi/v5DebugHTML/Orders.html",
                                              "./../webcontent/bi/v5DebugHTML/Orders.html",
                                              qa("webcontent/bi/v5DebugHTML/Orders.html")};
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    const std::vector<mxdiff::Outcome> outcomes = verifier().verify(kTest, {"html"}, {{spelling, kHtml}});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Kind::Pass) << outcomes[0].reason;
  }
}

// ---- user rules

TEST_F(VerifierTest, RulesAreCheckedWhenTheVerifierIsBuilt) {
  struct Row {
    const char* name;
    mxdiff::Rule rule;
    const char* message;
  };
  const Row rows[] = {
      {"replacement names a missing group",
       {"ids", "id=\"(x)[0-9]+\"", "$9", {"html"}},
       "Rule 'ids': the replacement names capture group 9; the pattern has 1"},
      {"pattern does not compile",
       {"ids", "(unclosed", "", {"html"}},
       "Rule 'ids': the pattern does not compile: U_REGEX_MISMATCHED_PAREN at character 9"},
      {"unknown format", {"ids", "x", "", {"htm"}}, "unknown format 'htm'"},
      {"format without cleansing",
       {"ids", "x", "", {"csv"}},
       "rule 'ids' names format 'csv', which does not cleanse texts"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      verifier({row.rule});
      ADD_FAILURE() << "built";
    } catch (const mxdiff::VerifyError& error) {
      EXPECT_STREQ(error.what(), row.message);
    }
  }
}

TEST(MxDiffUserRule, ReplacementsAreReadAsIcuReadsThem) {
  struct Row {
    const char* pattern;
    const char* replacement;
    const char* refusal;  // null: accepted
  };
  const Row rows[] = {
      {"(a)(b)", "$2$1", nullptr},
      {"(a)", "$12", nullptr},  // group 1, then the digit 2
      {"(a)", "\\$9", nullptr},
      {"(?<word>a)", "${word}", nullptr},
      {"a", "", nullptr},
      {"(a)", "$2", "names capture group 2; the pattern has 1"},
      {"(a)", "$1 and $9", "names capture group 9; the pattern has 1"},
      {"(?<word>a)", "${other}", "U_REGEX_INVALID_CAPTURE_GROUP_NAME"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pattern) + " -> " + row.replacement);
    const std::optional<std::string> refusal =
        MxDiffUserRule::replacementRefusal(row.pattern, row.replacement);
    if (row.refusal) {
      EXPECT_EQ(refusal.value_or("accepted"), row.refusal);
    } else {
      EXPECT_FALSE(refusal) << *refusal;
    }
  }
}

/// Records passes and errors with their reasons.
class ReasonLog : public mxdiff::ListenerBase {
 public:
  void onPass(const MxDiffResultPass& /*result*/) override { entries.emplace_back("pass"); }
  void onError(const MxDiffResultFailError& result) override {
    entries.push_back("error: " + result.getReason());
  }
  std::vector<std::string> entries;
};

// A rule that fails while comparing: an error of that pair, naming the rule
// and ICU's message; the engine's other masters are still compared.
TEST(ComparisonErrorsAsResults, FailingRuleIsAnErrorOfItsPairOnly) {
  TempWorkspace workspace;
  workspace.writeFile("suite/Masters/Orders_1.html", "abc\n");
  workspace.writeFile("suite/Masters/Orders_2.html", "xyz\n");
  workspace.writeFile("../webcontent/bi/v5DebugHTML/Orders_1.html", "abc\n");
  workspace.writeFile("../webcontent/bi/v5DebugHTML/Orders_2.html", "xyz\n");
  MxDiffHtmlFileEngine engine(nullptr);
  // Built unchecked, as a caller of the older constructor may.
  engine.addRule(std::make_unique<MxDiffNormalizationPattern>("(b)", "$9", "broken", MxDiffMatchLimits{}));
  engine.setComparisonErrorsAsResults(true);
  ReasonLog log;
  engine.verifyOutput({&log}, "suite/Orders.spec", nullptr);
  EXPECT_EQ(
      log.entries,
      (std::vector<std::string>{
          "error: Rule 'broken': Replacement using regular expression failed. (U_INDEX_OUTOFBOUNDS_ERROR)",
          "pass"}));
}

// ---- output roots

TEST(OutputRoot, IsASettingOfTheEngine) {
  FakeFileEngine engine;
  EXPECT_EQ(engine.getOutputDirectory(), "../webcontent/bi/v5DebugNAO");
  engine.setOutputRoot("/srv/qa/webcontent/bi");
  EXPECT_EQ(engine.getOutputRoot(), "/srv/qa/webcontent/bi/");
  EXPECT_EQ(engine.getActualFile("suite/Masters/R.nao"), "/srv/qa/webcontent/bi/v5DebugNAO/R.nao");
  engine.setOutputRoot("");
  EXPECT_EQ(engine.getOutputDirectory(), "../webcontent/bi/v5DebugNAO");
}

TEST_F(VerifierTest, TwoVerifiersWithTheirOwnRootsOnTwoThreads) {
  master("CSV/Orders.csv", "a\n");
  write("rootA/v5DebugCSV/Orders.csv", "a\n");
  write("rootB/v5DebugCSV/Orders.csv", "b\n");
  const auto run = [this](const std::string& root, std::vector<mxdiff::Outcome>& outcomes) {
    mxdiff::Verifier::Settings settings;
    settings.runFolder = qa("run");
    settings.outputRoot = root;
    mxdiff::Verifier verifier(settings);
    for (int round = 0; round < 20; ++round) outcomes = verifier.verify(kTest, {"csv"});
  };
  std::vector<mxdiff::Outcome> a;
  std::vector<mxdiff::Outcome> b;
  std::thread first(run, "../rootA", std::ref(a));
  std::thread second(run, qa("rootB"), std::ref(b));
  first.join();
  second.join();
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].kind, Kind::Pass);
  EXPECT_EQ(a[0].actual, canonical(qa("rootA/v5DebugCSV/Orders.csv")));
  EXPECT_EQ(b[0].kind, Kind::Differs);
  EXPECT_EQ(b[0].actual, canonical(qa("rootB/v5DebugCSV/Orders.csv")));
}

// ---- direct comparisons

TEST(DirectComparisons, SayWhyAsTheEnginesDo) {
  struct Row {
    const char* name;
    mxdiff::Outcome outcome;
    Kind kind;
    const char* reason;
  };
  const Row rows[] = {
      {"equal texts", mxdiff::compareTexts("a\r\nb\n", "a\nb\n"), Kind::Pass, ""},
      {"texts", mxdiff::compareTexts("a\nb\n", "a\nc\n"), Kind::Differs, "master line 2:1, actual line 2:1"},
      {"texts after a rule",
       mxdiff::compareTexts("id=1 x\nok\n", "id=22 x\nko\n", {{"ids", "id=[0-9]+", "", {}}}),
       Kind::DiffersAfterNormalization, "master line 2:1, actual line 2:1"},
      {"a rule that does not build", mxdiff::compareTexts("a", "a", {{"r", "(a", "", {}}}), Kind::Error,
       "Rule 'r': the pattern does not compile: U_REGEX_MISMATCHED_PAREN at character 2"},
      {"numbers", mxdiff::compareNumbers("x 1.5", "x 1.5000000000000001"), Kind::Pass, ""},
      {"numbers that differ", mxdiff::compareNumbers("a 1 2", "a 1"), Kind::Differs,
       "master has 2 numbers, actual 1: master's number 2, 2 at line 1:5, has no counterpart"},
      {"digits out of range", mxdiff::compareNumbers("1", "1", 40), Kind::Error, nullptr},
      {"vmd", mxdiff::compareVmd(wellFormedVmdText(3), wellFormedVmdText(3)), Kind::Pass, ""},
      {"vmd that differs", mxdiff::compareVmd(wellFormedVmdText(3), wellFormedVmdText(5)), Kind::Differs,
       "referenced objects 3 vs 5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.outcome.kind, row.kind);
    if (row.reason) {
      EXPECT_EQ(row.outcome.reason, row.reason);
    } else {
      EXPECT_FALSE(row.outcome.reason.empty());
    }
  }
}

// ---- listeners of one kind

class PassCounter : public mxdiff::ListenerBase {
 public:
  void onPass(const MxDiffResultPass& /*result*/) override { ++passes; }
  void onDiffers(const MxDiffResultFailDiff& /*result*/) override { ++differences; }
  int passes = 0;
  int differences = 0;
};

TEST(ListenerBase, HooksOfOneKindAndTheGeneralOnes) {
  PassCounter counter;
  MxDiffListener& listener = counter;
  MxDiffResultPass("m", "a").notifyListener(listener);
  MxDiffResultFailError("m", "a", "why").notifyListener(listener);  // an error is handed on as a difference
  EXPECT_EQ(counter.passes, 1);
  EXPECT_EQ(counter.differences, 1);
}

}  // namespace
