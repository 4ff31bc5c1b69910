/*
 * Pins down the VMD statistics comparison: four figures are read from fixed lines of each text and
 * compared within tolerances. The figures are the mapping mode, the cumulative virtual objects,
 * the page outs and the referenced objects. Helpers build statistics texts from a Figures value.
 * Most cases are checked several ways, which must agree: vmdCompare's pass flag and failure type,
 * MxDiffVmdFigure::compare's per-figure breakdown, and whyDifferent's reason string. The VmdEngine
 * fixture at the end drives MxDiffVmdFileEngine through a temporary workspace and a recording
 * listener, with outputs both on disk and held in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

// The parts of a statistics text that the cases vary. The defaults produce kValid, so each case
// changes only the figure it tests.
struct Figures {
  unsigned int virtualObjects = 1000;
  unsigned int pageOuts = 5;
  unsigned int referencedObjects = 3;
  std::string mappingMode = "Shared";
};

std::string vmdText(const Figures& figures) {
  return "Virtual memory statistics\n"
         "Process 4711\n"
         "Mapping Mode - " +
         figures.mappingMode +
         "\n"
         "----------------\n"
         "Mapping Statistics - Virtual Objects (Current/Max/Cumulative): 12/40/" +
         std::to_string(figures.virtualObjects) +
         "\n"
         "Paging Statistics - Page Ins: 9 Page Outs: " +
         std::to_string(figures.pageOuts) +
         "\n"
         "Objects by size: 1 2 3\n"
         "Total Objects with reference count > 0 : " +
         std::to_string(figures.referencedObjects) + "\n";
}

// Varies only the three counts; the mapping mode stays "Shared".
Figures with(unsigned int virtualObjects, unsigned int pageOuts, unsigned int referencedObjects) {
  Figures figures;
  figures.virtualObjects = virtualObjects;
  figures.pageOuts = pageOuts;
  figures.referencedObjects = referencedObjects;
  return figures;
}

// Varies only the mapping mode; the counts keep their defaults 1000, 5 and 3.
Figures withMode(const char* mappingMode) {
  Figures figures;
  figures.mappingMode = mappingMode;
  return figures;
}

// The all-defaults text: mapping mode Shared, 1000 cumulative virtual objects, 5 page outs, 3
// referenced objects.
const std::string kValid = vmdText(Figures());

// Each text in an array of its exact size, so that reading past its NUL is caught.
bool vmdPasses(const std::string& master, const std::string& actual) {
  const std::unique_ptr<char[]> masterText = MxDiffLib::strdupnew(master.c_str());
  const std::unique_ptr<char[]> actualText = MxDiffLib::strdupnew(actual.c_str());
  // Uses the overload without lengths or tolerances, so the default tolerances apply.
  const std::unique_ptr<MxDiffResult> result =
      MxDiffLib::vmdCompare("m.vmd", "a.vmd", masterText.get(), actualText.get());
  EXPECT_EQ(result->getMasterName(), "m.vmd");
  EXPECT_EQ(result->getActualName(), "a.vmd");
  // A VMD mismatch must come back as a plain FailDiff and never as the normalized failure, which
  // would dump bytes.
  if (!result->isPassed()) {
    EXPECT_NE(dynamic_cast<const MxDiffResultFailDiff*>(result.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const MxDiffResultFailDiffNormalized*>(result.get()), nullptr);
  }
  return result->isPassed();
}

/// Whether every figure that explains a comparison lies within its tolerance:
/// exactly when the comparison passes.
bool figuresWithin(const std::string& master, const std::string& actual,
                   const MxDiffVmdTolerances& tolerances) {
  // compare returns no figures at all for a malformed text (as the test further down shows).
  // Requiring exactly four figures therefore makes a malformed text count as not within, matching
  // vmdCompare's failure.
  const std::vector<MxDiffVmdFigure> figures = MxDiffVmdFigure::compare(master, actual, tolerances);
  return figures.size() == 4 && std::all_of(figures.begin(), figures.end(),
                                            [](const MxDiffVmdFigure& figure) { return figure.within; });
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // Replaces the first occurrence only. `from` must occur in the text: with find returning npos,
  // std::string::replace throws std::out_of_range.
  text.replace(text.find(from), from.size(), to);
  return text;
}

// The default tolerances are ±20 for cumulative virtual objects and ±2 for page outs; referenced
// objects and the mapping mode must match exactly. The bounds hold in both directions: 1000 to
// 1020 passes, 1000 to 1021 fails, and 1021 to 1000 fails as well. The mode is read up to the line
// feed, so "Shared\r" differs from "Shared". In the last case the master has the referenced line
// twice, with 3 and then 7. It equals an actual of 7, so the last occurrence is the one that
// counts.
TEST(VmdCompare, ComparesTheFiguresWithinTheirTolerances) {
  const struct {
    const char* name;
    std::string master;
    std::string actual;
    bool passes;
  } cases[] = {
      {"identical", kValid, kValid, true},
      {"virtual objects +20", vmdText(with(1000, 5, 3)), vmdText(with(1020, 5, 3)), true},
      {"virtual objects +21", vmdText(with(1000, 5, 3)), vmdText(with(1021, 5, 3)), false},
      {"virtual objects -21", vmdText(with(1021, 5, 3)), vmdText(with(1000, 5, 3)), false},
      {"virtual objects -20", vmdText(with(1020, 5, 3)), vmdText(with(1000, 5, 3)), true},
      {"page outs +2", vmdText(with(1000, 5, 3)), vmdText(with(1000, 7, 3)), true},
      {"page outs +3", vmdText(with(1000, 5, 3)), vmdText(with(1000, 8, 3)), false},
      {"page outs -3", vmdText(with(1000, 8, 3)), vmdText(with(1000, 5, 3)), false},
      {"page outs from 0", vmdText(with(1000, 0, 3)), vmdText(with(1000, 2, 3)), true},
      {"referenced objects exact", vmdText(with(1000, 5, 3)), vmdText(with(1000, 5, 4)), false},
      {"other mapping mode", kValid, vmdText(withMode("Private")), false},
      {"carriage return kept in mapping mode", kValid, vmdText(withMode("Shared\r")), false},
      {"other ignored lines", kValid, replaced(kValid, "Process 4711", "Process 1"), true},
      {"current and max counts ignored", kValid, replaced(kValid, "12/40/", "99/99/"), true},
      {"last referenced line counts", kValid + "Total Objects with reference count > 0 : 7\n",
       vmdText(with(1000, 5, 7)), true},
  };
  // Each case must give the same verdict through the pass flag and through the figure breakdown.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vmdPasses(c.master, c.actual), c.passes);
    EXPECT_EQ(figuresWithin(c.master, c.actual, MxDiffVmdTolerances()), c.passes);
  }
}

// The figures come in a fixed order. Exact figures show a tolerance of 0. Page outs 5 against 8
// differ by 3, which is within the raised tolerance of 4. Virtual objects 1000 against 1030 differ
// by 30, which is beyond 20.
TEST(VmdCompare, FiguresShowBothSidesAgainstTheirTolerances) {
  MxDiffVmdTolerances tolerances;
  tolerances.pageOuts = 4;
  Figures actual = with(1030, 8, 3);
  actual.mappingMode = "Private";
  const std::vector<MxDiffVmdFigure> figures = MxDiffVmdFigure::compare(kValid, vmdText(actual), tolerances);
  std::vector<std::string> shown;
  for (const MxDiffVmdFigure& figure : figures) {
    shown.push_back(figure.name + " " + figure.master + "|" + figure.actual + " " +
                    std::to_string(figure.tolerance) + (figure.within ? " within" : " beyond"));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"mapping mode Shared|Private 0 beyond",
                                             "cumulative virtual objects 1000|1030 20 beyond",
                                             "page outs 5|8 4 within", "referenced objects 3|3 0 within"}));
  // An actual without statistics yields an empty list, not four failing figures.
  EXPECT_TRUE(MxDiffVmdFigure::compare(kValid, "no statistics\n", tolerances).empty());
}

// Raising the tolerances widens only the two toleranced figures; setting them to 0 makes even one
// extra virtual object fail.
TEST(VmdCompare, OtherTolerancesApplyToTheirFiguresAndTheExactFiguresStayExact) {
  MxDiffVmdTolerances wide;
  wide.virtualObjects = 100;
  wide.pageOuts = 10;
  MxDiffVmdTolerances none;
  none.virtualObjects = 0;
  none.pageOuts = 0;
  const struct {
    const char* name;
    MxDiffVmdTolerances tolerances;
    std::string actual;
    bool passes;
  } cases[] = {
      {"defaults as without tolerances", MxDiffVmdTolerances(), vmdText(with(1021, 5, 3)), false},
      {"virtual objects +100", wide, vmdText(with(1100, 5, 3)), true},
      {"virtual objects +101", wide, vmdText(with(1101, 5, 3)), false},
      {"page outs +10", wide, vmdText(with(1000, 15, 3)), true},
      {"page outs +11", wide, vmdText(with(1000, 16, 3)), false},
      {"referenced objects stay exact", wide, vmdText(with(1000, 5, 4)), false},
      {"mapping mode stays exact", wide, vmdText(withMode("Private")), false},
      {"no tolerance: equal figures", none, kValid, true},
      {"no tolerance: one object more", none, vmdText(with(1001, 5, 3)), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The overload with lengths and an explicit tolerances argument; the default-constructed
    // tolerances behave like the overload without them.
    const std::unique_ptr<MxDiffResult> result = MxDiffLib::vmdCompare(
        "m.vmd", "a.vmd", kValid.c_str(), kValid.size(), c.actual.c_str(), c.actual.size(), c.tolerances);
    EXPECT_EQ(result->isPassed(), c.passes);
    EXPECT_EQ(figuresWithin(kValid, c.actual, c.tolerances), c.passes);
  }
}

// A malformed text fails in every position: compared with itself, as the actual against kValid,
// and as the master against kValid. "paging line unterminated" drops the line feed ending the
// paging line. 4294967296 is one more than the largest 32-bit unsigned value.
TEST(VmdCompare, AMalformedTextDiffersWhateverTheOtherHolds) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"mapping mode label", replaced(kValid, "Mapping Mode - ", "Mapping mode - ")},
      {"mapping mode line unterminated", "a\nb\nMapping Mode - Shared"},
      {"virtual objects label", replaced(kValid, "Mapping Statistics", "Mapping statistics")},
      {"virtual objects without second slash", replaced(kValid, "12/40/1000", "12/1000")},
      {"virtual objects without slash", replaced(kValid, "12/40/1000", "1000")},
      {"paging label", replaced(kValid, "Paging Statistics", "Paging statistics")},
      {"page outs missing", replaced(kValid, "Page Outs: ", "Page outs: ")},
      {"paging line unterminated", kValid.substr(0, kValid.find("Objects by size") - 1)},
      {"referenced objects unterminated", kValid + "Total Objects with reference count > 0 : 3"},
      {"negative count", replaced(kValid, "Page Outs: 5", "Page Outs: -5")},
      {"count too large", replaced(kValid, "Page Outs: 5", "Page Outs: 4294967296")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(vmdPasses(c.text, c.text));
    EXPECT_FALSE(vmdPasses(kValid, c.text));
    EXPECT_FALSE(vmdPasses(c.text, kValid));
  }
}

// A failure says where a text is not VMD statistics, and else which figures
// lie beyond their tolerance; the library's explanation is the result's reason.
TEST(VmdCompare, AFailureSaysWhereAndWhy) {
  const std::string lateReferenced = "Total Objects with reference count > 0 : 3";
  const struct {
    const char* name;
    std::string master;
    std::string actual;
    std::string reason;
  } cases[] = {
      {"passes", kValid, vmdText(with(1010, 6, 3)), ""},
      {"mapping mode label in master", replaced(kValid, "Mapping Mode - ", "Mapping mode - "), kValid,
       R"(master line 3: expected "Mapping Mode - ")"},
      {"mapping mode label in actual", kValid, replaced(kValid, "Mapping Mode - ", "Mapping mode - "),
       R"(actual line 3: expected "Mapping Mode - ")"},
      {"both malformed: the master's first", replaced(kValid, "Paging Statistics", "Paging statistics"),
       replaced(kValid, "Mapping Mode - ", "Mapping mode - "),
       R"(master line 6: expected "Paging Statistics")"},
      {"mapping mode line unterminated", "a\nb\nMapping Mode - Shared", kValid,
       "master line 3: ends without a line feed"},
      {"virtual objects label", kValid, replaced(kValid, "Mapping Statistics", "Mapping statistics"),
       R"(actual line 5: expected "Mapping Statistics - Virtual Objects (Current/Max/Cumulative): ")"},
      {"virtual objects without second slash", kValid, replaced(kValid, "12/40/1000", "12/1000"),
       "actual line 5: expected the counts as Current/Max/Cumulative, such as 12/40/1000"},
      {"page outs missing", kValid, replaced(kValid, "Page Outs: ", "Page outs: "),
       R"(actual line 6: expected "Page Outs: " in the paging statistics)"},
      {"paging line unterminated", kValid, kValid.substr(0, kValid.find("Objects by size") - 1),
       "actual line 6: ends without a line feed"},
      {"referenced objects unterminated", kValid, kValid + lateReferenced,
       "actual line 9: ends without a line feed"},
      {"negative count", kValid, replaced(kValid, "Page Outs: 5", "Page Outs: -5"),
       "actual line 6: page outs -5 is negative"},
      {"count too large", kValid, replaced(kValid, "count > 0 : 3", "count > 0 : 4294967296"),
       "actual line 8: referenced objects 4294967296 is larger than 4294967295"},
      {"endless count shown by its start", kValid, replaced(kValid, "/1000", "/" + std::string(5000, '9')),
       "actual line 5: cumulative virtual objects 999999999999999999999999... is larger than 4294967295"},
      {"empty", "", kValid, "master is empty"},
      {"ends before the paging statistics", "a\nb\n", kValid,
       "master ends after line 2, before the paging statistics on line 6"},
      {"garbage", kValid, "garbage\n\x01\x02 not statistics",
       "actual ends after line 2, before the paging "
       "statistics on line 6"},
      {"referenced objects", vmdText(with(1000, 5, 96)), vmdText(with(1000, 5, 999)),
       "referenced objects 96 vs 999"},
      {"page outs beyond their tolerance", kValid, vmdText(with(1000, 8, 3)),
       "page outs 5 vs 8 (tolerance 2)"},
      {"every figure beyond", kValid, vmdText([] {
         Figures figures = with(1030, 9, 4);
         figures.mappingMode = "Private";
         return figures;
       }()),
       "mapping mode Shared vs Private: cumulative virtual objects 1000 vs 1030 (tolerance 20): page outs 5 "
       "vs "
       "9 (tolerance 2): referenced objects 3 vs 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<MxDiffResult> result = MxDiffLib::vmdCompare(
        "m.vmd", "a.vmd", c.master.data(), c.master.size(), c.actual.data(), c.actual.size());
    // A passing result is no FailDiff, so its expected reason is the empty string.
    EXPECT_EQ(result->isPassed(), c.reason.empty());
    const auto* failure = dynamic_cast<const MxDiffResultFailDiff*>(result.get());
    EXPECT_EQ(failure ? failure->getReason() : std::string(), c.reason);
    // whyDifferent, given the default tolerances, must produce the same reason without building a
    // result.
    EXPECT_EQ(MxDiffVmdFigure::whyDifferent(c.master, c.actual, MxDiffVmdTolerances()), c.reason);
  }
}

// Each figure is parsed only from its own line. A leading plus sign and an extra space still read
// as 5.
TEST(VmdCompare, ReadsEachFigureFromItsOwnLineOnly) {
  // A label without a number keeps the figure at 0; the number on the next
  // line does not count.
  const std::string noNumber = replaced(kValid, "Page Outs: 5", "Page Outs: none");
  EXPECT_TRUE(vmdPasses(noNumber, vmdText(with(1000, 0, 3))));
  const std::string numberBelow = replaced(kValid, "count > 0 : 3\n", "count > 0 : \n3\n");
  EXPECT_TRUE(vmdPasses(numberBelow, vmdText(with(1000, 5, 0))));
  EXPECT_TRUE(vmdPasses(replaced(kValid, "Page Outs: 5", "Page Outs:  +5"), kValid));
  // A minus sign without a digit after it is no number either, not a negative one.
  EXPECT_TRUE(vmdPasses(replaced(kValid, "Page Outs: 5", "Page Outs: -none"), vmdText(with(1000, 0, 3))));
  // "--" starts with a minus without a digit, so the cumulative count reads as 0, equal to an
  // actual of 0.
  EXPECT_TRUE(vmdPasses(replaced(kValid, "12/40/1000", "12/40/--"), vmdText(with(0, 5, 3))));
  EXPECT_TRUE(vmdPasses(replaced(kValid, "count > 0 : 3", "count > 0 : -"), vmdText(with(1000, 5, 0))));
}

// Two texts without statistics hold equal figures only in name: they are
// malformed and differ, even from themselves.
TEST(VmdCompare, ATextWithoutItsStatisticsLinesDiffers) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"garbage", "garbage\n\x01\x02 not statistics\n"},
      {"fewer than three lines", "a\nb\n"},
      {"ends after the mapping mode", kValid.substr(0, kValid.find("----"))},
      {"ends after the virtual objects", kValid.substr(0, kValid.find("Paging"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(vmdPasses(c.text, c.text));
    EXPECT_FALSE(vmdPasses(kValid, c.text));
  }
  // Null texts fail through both overloads, with and without lengths.
  EXPECT_FALSE(std::unique_ptr<MxDiffResult>(MxDiffLib::vmdCompare("m", "a", nullptr, nullptr))->isPassed());
  EXPECT_FALSE(
      std::unique_ptr<MxDiffResult>(MxDiffLib::vmdCompare("m", "a", nullptr, 0, nullptr, 0))->isPassed());
  // The referenced objects may be left out: their count is then 0.
  const std::string withoutReferenced = kValid.substr(0, kValid.find("Objects by size"));
  // Cutting the text before "Objects by size" removes the referenced-objects line, so the master's
  // count is 0.
  EXPECT_TRUE(vmdPasses(withoutReferenced, vmdText(with(1000, 5, 0))));
}

// A NUL byte is a character like any other: the lines after it count too.
TEST(VmdCompare, ANulByteDoesNotEndTheText) {
  const std::string nul(1, '\0');
  const std::string later = "Total Objects with reference count > 0 : 9\n";
  const struct {
    const char* name;
    std::string master;
    std::string actual;
    bool passes;
  } cases[] = {
      {"changed last count after a NUL line", kValid + nul + "\n", kValid + nul + "\n" + later, false},
      {"changed last count after a NUL in a line", kValid + "x" + nul + "y\n",
       kValid + "x" + nul + "y\n" + later, false},
      {"same counts after a NUL", kValid + nul + "\n" + later, kValid + nul + "\n" + later, true},
      {"NUL inside the mapping mode", replaced(kValid, "Shared", "Sha" + nul + "red"), kValid, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Passes explicit sizes, because the texts contain NUL bytes.
    const std::unique_ptr<MxDiffResult> result = MxDiffLib::vmdCompare(
        "m.vmd", "a.vmd", c.master.data(), c.master.size(), c.actual.data(), c.actual.size());
    EXPECT_EQ(result->isPassed(), c.passes);
  }
}

// Runs MxDiffVmdFileEngine for the spec "suite/Q1Sales.spec" against the master and the output at
// the paths below. verify returns what the listener recorded, one "Kind:path" entry for each
// result.
class VmdEngine : public ::testing::Test {
 protected:
  std::vector<std::string> verify(MxTestInfo* testInfo) {
    RecordingListener listener;
    m_engine.verifyOutput({&listener}, "suite/Q1Sales.spec", testInfo);
    return listener.calls;
  }

  const std::string m_master = "suite/Masters/vmd/Q1Sales.vmd";
  const std::string m_actual = "../webcontent/bi/v5DebugVMD/Q1Sales.vmd";
  TempWorkspace m_workspace;
  MxDiffVmdFileEngine m_engine{nullptr};
};

// The output exists only as a stream in testInfo; no file is written for it. Appending a
// referenced-objects line with 9 makes the next verify fail, so each verify reads the stream's
// current contents.
TEST_F(VmdEngine, ComparesAnOutputHeldInMemoryWithoutAFileOnDisk) {
  m_workspace.writeFile(m_master, kValid);
  MxTestInfo testInfo;
  std::stringstream& stream = testInfo.addOutputStream(m_actual, false);
  stream << vmdText(with(1010, 6, 3));
  EXPECT_EQ(verify(&testInfo), (std::vector<std::string>{"Pass:" + m_actual}));
  EXPECT_FALSE(m_workspace.exists(m_actual));
  stream << "Total Objects with reference count > 0 : 9\n";
  EXPECT_EQ(verify(&testInfo), (std::vector<std::string>{"FailDiff:" + m_actual}));
}

// The text after the NUL must be compared both when the output is read from disk and when it is
// held in memory.
TEST_F(VmdEngine, ComparesWhatFollowsANulByte) {
  const std::string changed =
      kValid + std::string(1, '\0') + "\nTotal Objects with reference count > 0 : 9\n";
  m_workspace.writeFile(m_master, kValid);
  m_workspace.writeFile(m_actual, changed);
  EXPECT_EQ(verify(nullptr), (std::vector<std::string>{"FailDiff:" + m_actual}));
  MxTestInfo testInfo;
  testInfo.addOutputStream(m_actual, false) << changed;
  EXPECT_EQ(verify(&testInfo), (std::vector<std::string>{"FailDiff:" + m_actual}));
}

// Four more page outs than the master exceeds the default tolerance of 2. Once setTolerances
// raises it to 4, both the file and the in-memory output pass, and the setting holds across verify
// calls.
TEST_F(VmdEngine, TolerancesSetOnTheEngineApplyToFilesAndToOutputsInMemory) {
  const std::string fourMorePageOuts = vmdText(with(1000, 9, 3));
  m_workspace.writeFile(m_master, kValid);
  m_workspace.writeFile(m_actual, fourMorePageOuts);
  EXPECT_EQ(verify(nullptr), (std::vector<std::string>{"FailDiff:" + m_actual}));

  MxDiffVmdTolerances tolerances;
  tolerances.pageOuts = 4;
  m_engine.setTolerances(tolerances);
  EXPECT_EQ(verify(nullptr), (std::vector<std::string>{"Pass:" + m_actual}));
  MxTestInfo testInfo;
  testInfo.addOutputStream(m_actual, false) << fourMorePageOuts;
  EXPECT_EQ(verify(&testInfo), (std::vector<std::string>{"Pass:" + m_actual}));
}

TEST_F(VmdEngine, AMissingMasterIsNamedWhetherOrNotTheOutputIsInMemory) {
  std::stringstream stream(kValid);
  for (std::stringstream* actualStream : {static_cast<std::stringstream*>(nullptr), &stream}) {
    SCOPED_TRACE(actualStream ? "in memory" : "on disk");
    // A null stream makes performDiff read the actual from disk. Either way, the absent master is
    // reported as a FileMissing result that names the master path.
    const std::unique_ptr<MxDiffResult> result = m_engine.performDiff(m_master, m_actual, actualStream);
    const auto* missing = dynamic_cast<const MxDiffResultFailFileMissing*>(result.get());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getMissingFile(), m_master);
  }
}

}  // namespace
