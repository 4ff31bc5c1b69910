/*
 * Tests for the text-comparison engines: each case writes a master and an actual into a temporary
 * workspace, runs a diff, and reduces the result to the name of its kind through a recording
 * listener. They cover carriage-return handling, the order and repetition of cleansing patterns,
 * rules the engine owns or takes from the shared catalogue, and rules stopped by match limits.
 * They also cover outputs held in a stream instead of a file, NUL bytes, and how the shared
 * catalogue is built and released as engines come and go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/ConfigurableTextEngine.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

using Catalogue = MxDiffNormalizationPatterns;

// Reduces a result to its kind: the first call the listener records, up to its first colon, so
// "Pass:a.txt" gives "Pass". It relies on notifyListener recording at least one call.
std::string kindOf(const MxDiffResult& result) {
  RecordingListener listener;
  result.notifyListener(listener);
  const std::string& call = listener.calls.front();
  return call.substr(0, call.find(':'));
}

// Each test gets its own workspace and a default-constructed engine that starts with no cleansing
// patterns.
class TextEngineBase : public ::testing::Test {
 protected:
  // Writes both texts under fixed names and diffs them with a null stream, so the actual is read
  // from disk; each call overwrites the previous pair.
  std::string compare(const std::string& master, const std::string& actual) {
    m_workspace.writeFile("m.txt", master);
    m_workspace.writeFile("a.txt", actual);
    return kindOf(*m_engine.performDiff("m.txt", "a.txt", nullptr));
  }

  TempWorkspace m_workspace;
  ConfigurableTextEngine m_engine;
};

TEST_F(TextEngineBase, WithoutPatternsOnlyCarriageReturnsAreIgnored) {
  // Only the carriage returns differ, so the pair passes, while a trailing space on a line still
  // fails plainly.
  EXPECT_EQ(compare("a\r\nb\r\n", "a\nb\n"), "Pass");
  EXPECT_EQ(compare("a\nb\n", "a\nb \n"), "FailDiff");
}

TEST_F(TextEngineBase, PatternsApplyInTheOrderAdded) {
  const MxDiffNormalizationPattern aToB("a", "b");
  const MxDiffNormalizationPattern deleteB("b", nullptr);
  m_engine.addCleansingPatterns({&aToB, &deleteB});
  // Patterns run in order: "xa" becomes "xb", then "b" is deleted, leaving "x", equal to the
  // actual.
  EXPECT_EQ(compare("xa", "x"), "Pass");
  EXPECT_EQ(m_engine.getCleansingPatterns(), (MxDiffNormalizationPatternList{&aToB, &deleteB}));

  // This engine diffs the files the fixture just wrote. Deleting "b" first finds none, then "a"
  // becomes "b", so "xb" against "x" fails after cleansing.
  ConfigurableTextEngine reversed;
  reversed.addCleansingPatterns({&deleteB, &aToB});
  EXPECT_EQ(kindOf(*reversed.performDiff("m.txt", "a.txt", nullptr)), "FailDiffNormalized");
}

TEST_F(TextEngineBase, APatternAddedTwiceAppliesTwice) {
  const MxDiffNormalizationPattern deleteAb("ab", nullptr);
  m_engine.addCleansingPattern(&deleteAb);
  // One pass replaces non-overlapping matches once: "aabb" loses its middle "ab" and becomes "ab",
  // which still differs from the empty actual. The second copy of the pattern removes the rest.
  EXPECT_EQ(compare("aabb", ""), "FailDiffNormalized");
  m_engine.addCleansingPattern(&deleteAb);
  EXPECT_EQ(compare("aabb", ""), "Pass");
}

TEST_F(TextEngineBase, ANullPatternIsRefused) {
  try {
    // Adding null must throw the assertion error and leave the list empty, as checked after the
    // catch.
    m_engine.addCleansingPattern(nullptr);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(pattern);");
  }
  EXPECT_TRUE(m_engine.getCleansingPatterns().empty());
}

TEST_F(TextEngineBase, ComparesAnOutputInMemoryWithoutAFileOnDisk) {
  m_workspace.writeFile("m.txt", "line\r\n");
  std::stringstream stream;
  stream << "line\n";
  // The actual comes from the stream, so the absent file is never needed; "line\n" matches the
  // master once its CR is dropped.
  EXPECT_EQ(kindOf(*m_engine.performDiff("m.txt", "absent.txt", &stream)), "Pass");
  stream << "more";
  // Text appended after the first diff is seen by the second, and the stream's contents stay as
  // written.
  EXPECT_EQ(kindOf(*m_engine.performDiff("m.txt", "absent.txt", &stream)), "FailDiff");
  EXPECT_EQ(stream.str(), "line\nmore");
}

TEST_F(TextEngineBase, MissingFilesAreResults) {
  m_workspace.writeFile("m.txt", "x");
  // A missing actual is reported as a result naming that path, not thrown.
  const std::unique_ptr<MxDiffResult> result = m_engine.performDiff("m.txt", "absent.txt", nullptr);
  const auto* missing = dynamic_cast<const MxDiffResultFailFileMissing*>(result.get());
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getMissingFile(), "absent.txt");
}

// The cleansed-text family with a row that reads outputs from memory.
class InMemoryCleansedTextEngine : public MxDiffCleansedTextFileEngine {
 public:
  // The row marks outputs as readable from memory or disk, which lets the cleansed-text engine
  // take the stream the parameterized test passes.
  InMemoryCleansedTextEngine() : MxDiffCleansedTextFileEngine(nullptr, kRow) {}

 private:
  static const MxDiffEngineDefinition kRow;
};

const MxDiffEngineDefinition InMemoryCleansedTextEngine::kRow = {
    "v5DebugTXT", "/", "*.txt", MxDiffEngineDefinition::IN_MEMORY_OR_ON_DISK, {}};

// One engine under test: a name used for printing and for test names, and a factory that makes a
// fresh engine.
struct CleansingEngine {
  const char* name;
  std::unique_ptr<MxDiffFileEngine> (*make)();
};

// Lets googletest print a parameter by its name instead of its raw bytes.
void PrintTo(const CleansingEngine& engine, std::ostream* out) { *out << engine.name; }

class InMemoryOutput : public ::testing::TestWithParam<CleansingEngine> {};

// A NUL byte does not end an output held in memory.
TEST_P(InMemoryOutput, TheWholeTextCountsNulBytesIncluded) {
  // The std::string(pointer, 3) constructor keeps the embedded NUL, so each of these texts really
  // has three bytes.
  const struct {
    const char* name;
    std::string master;
    std::string actual;
    const char* expected;
  } cases[] = {
      {"more after a NUL byte", "a", std::string("a\0b", 3), "FailDiff"},
      {"the same text with a NUL byte", std::string("a\0b", 3), std::string("a\0b", 3), "Pass"},
      {"a difference after a NUL byte", std::string("a\0b", 3), std::string("a\0c", 3), "FailDiff"},
  };
  // One workspace and one engine serve all three cases; each case rewrites the master and gives
  // the actual only through the stream.
  TempWorkspace workspace;
  const std::unique_ptr<MxDiffFileEngine> engine = GetParam().make();
  for (const auto& pair : cases) {
    SCOPED_TRACE(pair.name);
    workspace.writeFile("m.txt", pair.master);
    std::stringstream stream(pair.actual);
    EXPECT_EQ(kindOf(*engine->performDiff("m.txt", "absent.txt", &stream)), pair.expected);
  }
}

// Runs the NUL test against both engine families; the last argument names each instantiation after
// its row's name.
INSTANTIATE_TEST_SUITE_P(
    Engines, InMemoryOutput,
    ::testing::Values(CleansingEngine{"TextFileType",
                                      []() -> std::unique_ptr<MxDiffFileEngine> {
                                        return std::make_unique<ConfigurableTextEngine>();
                                      }},
                      CleansingEngine{"CleansedTextFile",
                                      []() -> std::unique_ptr<MxDiffFileEngine> {
                                        return std::make_unique<InMemoryCleansedTextEngine>();
                                      }}),
    [](const ::testing::TestParamInfo<CleansingEngine>& row) { return std::string(row.param.name); });

// Engines keep pointers to the shared catalogue rules: destroying one engine
// must not free rules that another live engine still uses.
TEST(CatalogueLifetime, DestroyingOneEngineLeavesTheOthersWorking) {
  TempWorkspace workspace;
  const std::string sheetMaster = "suite/Masters/singleXLS/Q1Sales.html";
  const std::string sheetActual = "../webcontent/bi/v5DebugSingleXLS/Q1Sales.html";
  workspace.writeFile(sheetMaster, "<table><script>var v = 1;</script><td>1</td></table>");
  workspace.writeFile(sheetActual, "<table><script>var v = 2;</script><td>1</td></table>");
  const std::string htmlMaster = "suite/Masters/Q1Sales.html";
  const std::string htmlActual = "../webcontent/bi/v5DebugHTML/Q1Sales.html";
  workspace.writeFile(htmlMaster, "<p>\n<script>a()</script>\n<td id=\"c1\">1</td></p>");
  workspace.writeFile(htmlActual, "<p><script>b()</script><td id=\"c2\">1</td></p>");
  // Runs an engine on the spec path with one listener and returns every recorded call, so a pass
  // is a single "Pass:" entry naming the actual. The HTML pair differs only in line breaks, script
  // bodies and id values, so its pass depends on the engine cleansing all three.
  const auto verify = [](MxDiffEngine& engine) {
    RecordingListener listener;
    engine.verifyOutput({&listener}, "suite/Q1Sales.spec", nullptr);
    return listener.calls;
  };

  auto nao = std::make_unique<MxDiffNaoFileEngine>(nullptr);
  auto html = std::make_unique<MxDiffHtmlFileEngine>(nullptr);
  auto sheet = std::make_unique<MxDiffSingleXlsFileEngine>(nullptr);
  // Destroying the first engine must leave the HTML engine's rules usable.
  nao.reset();
  EXPECT_EQ(verify(*html), (std::vector<std::string>{"Pass:" + htmlActual}));
  html.reset();
  // With the sheet engine still alive, the catalogue stays built after the HTML engine is gone.
  EXPECT_TRUE(Catalogue::isBuilt(Catalogue::SCRIPT_ELEMENT));
  EXPECT_EQ(verify(*sheet), (std::vector<std::string>{"Pass:" + sheetActual}));

  sheet.reset();
  EXPECT_FALSE(Catalogue::isBuilt(Catalogue::SCRIPT_ELEMENT)) << "the last engine releases the catalogue";
  // A new engine made after the release builds the catalogue again and still passes.
  MxDiffHtmlFileEngine later(nullptr);
  EXPECT_EQ(verify(later), (std::vector<std::string>{"Pass:" + htmlActual}));
}

}  // namespace

TEST_F(TextEngineBase, AnOwnedRuleAppliesAfterTheRulesAlreadyThere) {
  const MxDiffNormalizationPattern aToB("a", "b");
  m_engine.addCleansingPattern(&aToB);
  // The owned rule goes after the borrowed one, so "xa" becomes "xb" and then "x". The list holds
  // the borrowed pointer first and the owned rule, found by its name, last.
  m_engine.addRule(std::make_unique<MxDiffNormalizationPattern>("b", nullptr, "delete-b",
                                                                MxDiffMatchLimits::forUserRules()));
  EXPECT_EQ(compare("xa", "x"), "Pass");
  ASSERT_EQ(m_engine.getCleansingPatterns().size(), 2u);
  EXPECT_EQ(m_engine.getCleansingPatterns().front(), &aToB);
  EXPECT_EQ(m_engine.getCleansingPatterns().back()->getName(), "delete-b");

  try {
    // addRule refuses null with the same assertion message as addCleansingPattern.
    m_engine.addRule(nullptr);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(pattern);");
  }
}

TEST_F(TextEngineBase, ACatalogueRuleAddedByItsIdIsTheSharedOne) {
  // The holder keeps the shared catalogue built for the test, so getPattern returns the same
  // pointer the engine stored; that id rule then makes r1 and r7 compare equal.
  MxDiffNormalizationPatternsHolder holder;
  m_engine.addCatalogueRule(MxDiffNormalizationPatterns::ID_ATTRIBUTE);
  EXPECT_EQ(m_engine.getCleansingPatterns(),
            (MxDiffNormalizationPatternList{
                MxDiffNormalizationPatterns::getPattern(MxDiffNormalizationPatterns::ID_ATTRIBUTE)}));
  EXPECT_EQ(compare("<p id=\"r1\">a</p>", "<p id=\"r7\">a</p>"), "Pass");
}

TEST_F(TextEngineBase, ARuleStoppedByItsLimitMakesItsPairAnErrorAndTheEngineGoesOn) {
  // Nested quantifiers on forty a's followed by a b backtrack without end. With the user-rule
  // limits the match stops, the pair reports FailError, and the next comparison on the same engine
  // still passes.
  m_engine.addRule(std::make_unique<MxDiffNormalizationPattern>("(a+)+$", nullptr, "runaway",
                                                                MxDiffMatchLimits::forUserRules()));
  EXPECT_EQ(compare("x", std::string(40, 'a') + "b"), "FailError");
  EXPECT_EQ(compare("x", "x"), "Pass");
}

TEST(BoundedRule, ALimitStopsASearchWithAnErrorNamingTheRuleAndChangesNothingElse) {
  const std::string runOfAs = std::string(40, 'a') + "b";
  std::string alternating;
  for (int index = 0; index < 2000; ++index) alternating += "ab";
  // Each row expects either the rewritten text or the error's message. The first two rows each
  // exceed one limit, and the last two finish within the user limits; "(a+)(b)" on "aab" puts
  // group 2 before group 1, giving "baa".
  const struct {
    const char* name;
    const char* pattern;
    const char* replacement;
    MxDiffMatchLimits limits;
    std::string text;
    const char* expected;  ///< the rewritten text, or the error's message
  } rows[] = {
      {"BacktracksWithoutEnd", "(a+)+$", "x", MxDiffMatchLimits::forUserRules(), runOfAs,
       "Rule 'rule' stopped: a match took longer than its time limit allows"},
      {"OutgrowsItsStack",
       "(a|b)*c",
       "x",
       {0, 1000},
       alternating + "c",
       "Rule 'rule' stopped: a match needed more backtrack stack than its limit allows"},
      {"WithinItsLimits", "(a+)+b", "x", MxDiffMatchLimits::forUserRules(), runOfAs, "x"},
      {"CaptureGroupsWithinItsLimits", "(a+)(b)", "$2$1", MxDiffMatchLimits::forUserRules(), "aab", "baa"},
  };
  // Copies the text with its terminating NUL into a heap buffer, the form normalizeText takes and
  // may rewrite.
  const auto bufferOf = [](const std::string& text) {
    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    std::copy(text.c_str(), text.c_str() + text.size() + 1, buffer.get());
    return buffer;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const MxDiffNormalizationPattern rule(row.pattern, row.replacement, "rule", row.limits);
    std::unique_ptr<char[]> text = bufferOf(row.text);
    try {
      // A row that finishes compares the rewritten buffer; a row that hits a limit compares the
      // error's message instead.
      rule.normalizeText(text);
      EXPECT_STREQ(text.get(), row.expected);
    } catch (const KELAssertError& error) {
      EXPECT_STREQ(error.what(), row.expected);
    }
  }

  // Unbounded, as the library's own rules are, the rule that outgrew its stack finishes.
  const MxDiffNormalizationPattern unbounded("(a|b)*c", "x");
  std::unique_ptr<char[]> text = bufferOf(alternating + "c");
  // The same pattern and input as the stack row: without limits, the whole run of 4000 characters
  // plus "c" is one match, replaced by "x".
  unbounded.normalizeText(text);
  EXPECT_STREQ(text.get(), "x");
}
