/*
 * Exercises MxDiffLib's text comparison: compareStrings finds the first differing byte, cleanse
 * strips carriage returns and then applies normalization rules in list order to both buffers, and
 * textBufferComparison and textFileComparison turn two texts into a pass, a plain difference, a
 * difference after normalization, or a missing file. Rules come from the predefined catalogue
 * while a holder for it is alive. Further tests write cleansed copies beside the inputs and check
 * that one that cannot be written is skipped, that NUL and invalid bytes count, that oversized
 * files are refused, and how writeEncodedStringToFile writes text in an encoding.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

#include "mxdiff/mxdiff.h"
#include "support/SmallFileSystem.h"
#include "support/TempWorkspace.h"
#include "support/Unprivileged.h"

namespace {

using Catalogue = MxDiffNormalizationPatterns;

// Only text.c_str() is passed, so the copy ends at the first NUL; buffers from here never hold
// embedded NULs, and the caller owns the new array.
std::unique_ptr<char[]> buffer(const std::string& text) { return MxDiffLib::strdupnew(text.c_str()); }

/// Holds the catalogue for a test, as an engine would.
class TextComparison : public ::testing::Test {
 protected:
  // Declared before m_htmlRules, so it is built before the rule list takes patterns from the
  // catalogue and destroyed after it.
  MxDiffNormalizationPatternsHolder m_holder;
  // The tests show what these three rules remove: script elements, id attributes, and line ends.
  const MxDiffNormalizationPatternList m_htmlRules{Catalogue::getPattern(Catalogue::SCRIPT_ELEMENT),
                                                   Catalogue::getPattern(Catalogue::ID_ATTRIBUTE),
                                                   Catalogue::getPattern(Catalogue::LINE_BREAK)};
};

// The index is where the strings first differ; when one is a prefix of the other it is the shorter
// length ("ab" against "abc" gives 2), and case counts ("Abc" against "abc" gives 0).
TEST(MxDiffLibCompareStrings, GivesTheFirstDifferingByte) {
  const struct {
    const char* master;
    const char* current;
    unsigned int expected;
  } cases[] = {
      {"abc", "abc", MxDiffLib::NO_DIFFERENCE}, {"abc", "abd", 2}, {"ab", "abc", 2},  {"abc", "ab", 2},
      {"", "", MxDiffLib::NO_DIFFERENCE},       {"", "x", 0},      {"Abc", "abc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.master) + " / " + c.current);
    EXPECT_EQ(MxDiffLib::compareStrings(c.master, c.current), c.expected);
  }
  // All 32 bits set, a value no index into a text this code compares can reach.
  EXPECT_EQ(MxDiffLib::NO_DIFFERENCE, 0xFFFFFFFFu);
  try {
    // A null current text is an assertion, not a difference.
    MxDiffLib::compareStrings("a", nullptr);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(currentBuffer);");
  }
}

TEST_F(TextComparison, CleanseRemovesCarriageReturnsThenAppliesRulesInOrder) {
  std::unique_ptr<char[]> master = buffer("a\r\nb\r");
  std::unique_ptr<char[]> current = buffer("a\nb");
  // Every carriage return goes, not only those before a line feed: the lone trailing one in the
  // master too, so both buffers become "a\nb" with no rules at all.
  MxDiffLib::cleanse(master, current, {});
  EXPECT_STREQ(master.get(), "a\nb");
  EXPECT_STREQ(current.get(), "a\nb");

  // The soft line break rule sees the text without carriage returns, then the
  // encoded equals sign rule sees the joined lines.
  const MxDiffNormalizationPatternList mailRules{Catalogue::getPattern(Catalogue::QP_SOFT_LINE_BREAK),
                                                 Catalogue::getPattern(Catalogue::QP_ENCODED_EQUALS)};
  // Trace: dropping the carriage return gives "x=3=\nDy", the soft break rule removes "=\n" giving
  // "x=3Dy", then "=3D" becomes "=" giving "x=y". In the other order "=3D" would not yet exist
  // when the equals rule ran.
  master = buffer("x=3=\r\nDy");
  current = buffer("x=3Dy");
  MxDiffLib::cleanse(master, current, mailRules);
  EXPECT_STREQ(master.get(), "x=y");
  EXPECT_STREQ(current.get(), "x=y");
}

TEST_F(TextComparison, CleanseChecksItsArguments) {
  std::unique_ptr<char[]> master = buffer("abc");
  std::unique_ptr<char[]> current = buffer("abc");
  try {
    // A null rule is refused even after a valid one in the list.
    MxDiffLib::cleanse(master, current, {Catalogue::getPattern(Catalogue::LINE_BREAK), nullptr});
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(pattern);");
  }
  std::unique_ptr<char[]> none;
  try {
    // An empty master pointer is refused before any work.
    MxDiffLib::cleanse(none, current, {});
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(masterBuffer.get());");
  }
}

// Legacy 8-bit pages are not valid UTF-8. Mapping every invalid byte to one
// replacement character would make pages that differ in one accented letter equal.
TEST_F(TextComparison, DistinctInvalidBytesStayDistinct) {
  std::unique_ptr<char[]> master = buffer("<p>caf\xE9</p>\r\n");
  std::unique_ptr<char[]> current = buffer("<p>caf\xE8</p>\n");
  // The last argument false asks for no cleansed copies to be written.
  const std::unique_ptr<MxDiffResult> result =
      MxDiffLib::textBufferComparison("m.html", "a.html", master, current, m_htmlRules, false);
  const auto* failed = dynamic_cast<const MxDiffResultFailDiffNormalized*>(result.get());
  ASSERT_NE(failed, nullptr);
  // "<p>caf" is six bytes, so the two differing single bytes sit at index 6; the normalized texts
  // keep the original bytes and lose only the line end.
  EXPECT_EQ(failed->getDiffPosition(), 6u);
  EXPECT_STREQ(failed->getNormalizedMaster(), "<p>caf\xE9</p>");
  EXPECT_STREQ(failed->getNormalizedActual(), "<p>caf\xE8</p>");
}

TEST_F(TextComparison, UntouchedBytesSurviveCleansingUnchanged) {
  const std::string binary = "\x01\x7F\xFF\xFE\xC3\xA9 \xE2\x82 <b id=\"x1\">\xF0\x9F\x98\x80\xE9</b>";
  std::unique_ptr<char[]> master = buffer(binary + "\r\n");
  std::unique_ptr<char[]> current = buffer(binary);
  // Only the id attribute and the trailing line end are removed; every other byte, valid UTF-8 or
  // not, comes out unchanged.
  MxDiffLib::cleanse(master, current, m_htmlRules);
  const std::string expected = "\x01\x7F\xFF\xFE\xC3\xA9 \xE2\x82 <b>\xF0\x9F\x98\x80\xE9</b>";
  EXPECT_EQ(std::string(master.get()), expected);
  EXPECT_EQ(std::string(current.get()), expected);
}

TEST_F(TextComparison, ResultsAndWhoOwnsTheBuffers) {
  std::unique_ptr<char[]> master = buffer("same");
  std::unique_ptr<char[]> current = buffer("same\r\n");
  std::unique_ptr<MxDiffResult> result = MxDiffLib::textBufferComparison(
      "m", "a", master, current, {Catalogue::getPattern(Catalogue::LINE_BREAK)}, false);
  EXPECT_NE(dynamic_cast<const MxDiffResultPass*>(result.get()), nullptr);
  // On a pass the caller keeps its buffers.
  EXPECT_NE(master, nullptr);

  master = buffer("one");
  current = buffer("two");
  result = MxDiffLib::textBufferComparison("m", "a", master, current, {}, false);
  const MxDiffResult& plain = *result;
  // typeid demands exactly MxDiffResultFailDiff, so a derived class would not match; with no rules
  // the buffers are left untouched.
  EXPECT_EQ(typeid(plain), typeid(MxDiffResultFailDiff));
  EXPECT_STREQ(master.get(), "one");
  EXPECT_STREQ(current.get(), "two");

  result = MxDiffLib::textBufferComparison("m", "a", master, current, m_htmlRules, false);
  const auto* normalized = dynamic_cast<const MxDiffResultFailDiffNormalized*>(result.get());
  ASSERT_NE(normalized, nullptr);
  // A normalized failure takes both buffers, leaving the caller's pointers null, and its texts are
  // the cleansed ones, differing at index 0.
  EXPECT_EQ(master, nullptr);
  EXPECT_EQ(current, nullptr);
  EXPECT_STREQ(normalized->getNormalizedMaster(), "one");
  EXPECT_STREQ(normalized->getNormalizedActual(), "two");
  EXPECT_EQ(normalized->getDiffPosition(), 0u);
  EXPECT_EQ(normalized->getMasterName(), "m");
  EXPECT_EQ(normalized->getActualName(), "a");
}

TEST_F(TextComparison, WritesCleansedTextsWhenAsked) {
  TempWorkspace workspace;
  workspace.writeFile("m.html", "<b id=\"a\">x</b>\r\n");
  workspace.writeFile("out/a.html", "<b id=\"b\">x</b>\n");
  std::unique_ptr<MxDiffResult> result =
      MxDiffLib::textFileComparison("m.html", "out/a.html", m_htmlRules, true, nullptr);
  EXPECT_TRUE(result->isPassed());
  EXPECT_EQ(workspace.readFile("m.html.cleansed"), "<b>x</b>");
  EXPECT_EQ(workspace.readFile("out/a.html.cleansed"), "<b>x</b>");

  // The in-memory "<b>y</b>" is compared in place of out/a.html, so the result fails.
  result = MxDiffLib::textFileComparison("m.html", "out/a.html", m_htmlRules, false, "<b>y</b>");
  EXPECT_FALSE(result->isPassed());

  // A link planted where a cleansed text goes is replaced, never written through.
  workspace.writeFile("precious.txt", "precious");
  std::filesystem::remove("out/a.html.cleansed");
  // The link points at a file outside the output folder; after the comparison the target is
  // unchanged and the name is a regular file holding the cleansed text.
  std::filesystem::create_symlink("../precious.txt", "out/a.html.cleansed");
  MxDiffLib::textFileComparison("m.html", "out/a.html", m_htmlRules, true, nullptr);
  EXPECT_EQ(workspace.readFile("precious.txt"), "precious");
  EXPECT_EQ(workspace.readFile("out/a.html.cleansed"), "<b>x</b>");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("out/a.html.cleansed")));
}

/// Compares two texts that differ after cleansing, asking for the cleansed
/// texts beside "m.html" and `actualName`: the result's kind and its two
/// normalized texts.
std::string compareWritingCleansed(const MxDiffNormalizationPatternList& rules,
                                   const std::string& actualName) {
  // The id attribute makes the master differ from its cleansed form, and the letter makes the
  // texts differ after cleansing, so the result is a normalized failure.
  std::unique_ptr<char[]> master = buffer("<b id=\"a\">x</b>");
  std::unique_ptr<char[]> current = buffer("<b>y</b>");
  const std::unique_ptr<MxDiffResult> result =
      MxDiffLib::textBufferComparison("m.html", actualName, master, current, rules, true);
  const auto* normalized = dynamic_cast<const MxDiffResultFailDiffNormalized*>(result.get());
  if (!normalized) return "not a normalized difference";
  return std::string("differs after normalization: ") + normalized->getNormalizedMaster() + " / " +
         normalized->getNormalizedActual();
}

// Every skipped-write case expects this same result: a failed write of a cleansed copy changes
// nothing in the comparison.
const char* const kCleansedResult = "differs after normalization: <b>x</b> / <b>y</b>";

// A cleansed text that cannot be written is skipped: the comparison's result
// stands, the other cleansed text is written, and nothing is left half-written.
TEST_F(TextComparison, ACleansedTextThatCannotBeWrittenIsSkipped) {
  TempWorkspace workspace;
  // A folder at the cleansed copy's name blocks the second case's write.
  std::filesystem::create_directories("out/folder.html.cleansed");
  const struct {
    const char* fault;
    const char* actualName;
  } cases[] = {
      {"its folder is missing", "no/such/folder/a.html"},
      {"a folder stands at its name", "out/folder.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // Removed so each case shows the master's copy written again.
    std::filesystem::remove("m.html.cleansed");
    EXPECT_EQ(compareWritingCleansed(m_htmlRules, c.actualName), kCleansedResult);
    EXPECT_EQ(workspace.readFile("m.html.cleansed"), "<b>x</b>");
  }
  // The blocking folder stays empty and is the only entry in "out", so no temporary file was left
  // behind.
  EXPECT_TRUE(std::filesystem::is_empty("out/folder.html.cleansed"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"), {}), 1) << "a temporary file was left";
}

TEST_F(TextComparison, ACleansedTextInAFolderClosedToTheProcessIsSkipped) {
  TempWorkspace workspace;
  namespace fs = std::filesystem;
  // The parent folder and the workspace are opened so an unprivileged process can reach the files;
  // "closed" grants others read and execute but no write, so the actual's cleansed copy cannot be
  // created there.
  fs::permissions(fs::path(workspace.path()).parent_path(),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(workspace.path(), fs::perms::all);
  fs::create_directory("closed");
  fs::permissions("closed", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
  // A reference to the fixture's rules is captured so the lambda reads the same list.
  const MxDiffNormalizationPatternList& rules = m_htmlRules;
  EXPECT_EQ(runUnprivileged([&] { return compareWritingCleansed(rules, "closed/a.html"); }), kCleansedResult);
  EXPECT_EQ(workspace.readFile("m.html.cleansed"), "<b>x</b>");
  EXPECT_TRUE(fs::is_empty("closed"));
}

TEST_F(TextComparison, ACleansedTextOnAFullDiskIsSkipped) {
  TempWorkspace workspace;
  const SmallFileSystem disk("full", 4);
  if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
  // fill(0) leaves no free page on the four-page filesystem.
  disk.fill(0);
  EXPECT_EQ(compareWritingCleansed(m_htmlRules, "full/a.html"), kCleansedResult);
  EXPECT_EQ(workspace.readFile("m.html.cleansed"), "<b>x</b>");
  EXPECT_FALSE(std::filesystem::exists("full/a.html.cleansed"));
  // Exactly one entry stays in "full", so neither the cleansed copy nor a temporary file remains.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("full"), {}), 1) << "a temporary file was left";
}

TEST_F(TextComparison, FileComparisonReportsMissingFiles) {
  TempWorkspace workspace;
  workspace.writeFile("m.html", "x");
  workspace.writeFile("a.html", "x");
  const struct {
    const char* name;
    const char* master;
    const char* actual;
    const char* actualText;
    const char* expectedActualName;
    const char* expectedMissing;
  } cases[] = {
      {"both missing", "gone.html", "gone-too.html", nullptr, "gone-too.html", "gone.html"},
      {"actual missing", "m.html", "gone.html", nullptr, "gone.html", "gone.html"},
      {"master missing, text in memory", "gone.html", "a.html", "x", "gone.html", "gone.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // When both files are missing only the master is named; a text in memory does not stand in for
    // a missing master.
    const std::unique_ptr<MxDiffResult> result =
        MxDiffLib::textFileComparison(c.master, c.actual, m_htmlRules, false, c.actualText);
    const auto* missing = dynamic_cast<const MxDiffResultFailFileMissing*>(result.get());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getMasterName(), c.master);
    EXPECT_EQ(missing->getActualName(), c.expectedActualName);
    EXPECT_EQ(missing->getMissingFile(), c.expectedMissing);
  }
}

TEST_F(TextComparison, FileComparisonUsesTheTextInMemoryOverTheFile) {
  TempWorkspace workspace;
  workspace.writeFile("m.html", "<script>\nvar a;\n</script>page\r\n");
  workspace.writeFile("a.html", "something else");
  // The rules remove the master's script element and line end, leaving "page", which equals the
  // in-memory text; a.html is never read, and a missing actual file does not matter.
  EXPECT_TRUE(MxDiffLib::textFileComparison("m.html", "a.html", m_htmlRules, false, "page")->isPassed());
  EXPECT_TRUE(
      MxDiffLib::textFileComparison("m.html", "nowhere.html", m_htmlRules, false, "page")->isPassed());
  // Without a text in memory a.html is read and differs.
  EXPECT_FALSE(MxDiffLib::textFileComparison("m.html", "a.html", m_htmlRules, false, nullptr)->isPassed());
}

// Found by fuzzing: texts were compared only up to their first NUL byte, so
// two files (UTF-16 outputs, say) that differed after it passed.
TEST_F(TextComparison, NulBytesDoNotHideWhatFollowsThem) {
  TempWorkspace workspace;
  const struct {
    const char* name;
    std::string master;
    std::string actual;
    bool passes;
  } cases[] = {
      {"difference after a NUL", std::string("abc\0x", 5), std::string("abc\0y", 5), false},
      {"same bytes around NULs", std::string("\0a\0b\0", 5), std::string("\0a\0b\0", 5), true},
      {"NUL only in the master", std::string("abc\0", 4), "abc", false},
      {"NUL at the start of the master only", std::string("\0zzz", 4), "", false},
      {"UTF-16 texts", std::string("<\0a\0>\0", 6), std::string("<\0b\0>\0", 6), false},
      {"carriage returns still do not count", std::string("a\r\n\0b", 5), std::string("a\n\0b", 4), true},
      {"rules still apply after a NUL", std::string("\0<script>x</script>", 19), std::string("\0", 1), true},
  };
  // Each case runs with the HTML rules, with no rules (only the script case needs a rule to pass),
  // and with the actual given in memory with its length.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    workspace.writeFile("m.txt", c.master);
    workspace.writeFile("a.txt", c.actual);
    EXPECT_EQ(MxDiffLib::textFileComparison("m.txt", "a.txt", m_htmlRules, false, nullptr)->isPassed(),
              c.passes);
    EXPECT_EQ(MxDiffLib::textFileComparison("m.txt", "a.txt", {}, false, nullptr)->isPassed(),
              c.passes && c.name != std::string("rules still apply after a NUL"));
    EXPECT_EQ(
        MxDiffLib::textFileComparison("m.txt", "a.txt", m_htmlRules, false, c.actual.c_str(), c.actual.size())
            ->isPassed(),
        c.passes);
  }

  // A normalized failure names the first difference behind the NUL.
  workspace.writeFile("m.txt", std::string("ab\0cd", 5));
  workspace.writeFile("a.txt", std::string("ab\0ce", 5));
  const std::unique_ptr<MxDiffResult> result =
      MxDiffLib::textFileComparison("m.txt", "a.txt", m_htmlRules, false, nullptr);
  const auto* normalized = dynamic_cast<const MxDiffResultFailDiffNormalized*>(result.get());
  ASSERT_NE(normalized, nullptr);
  // Bytes 0 to 3 (a, b, NUL, c) match, so the first difference is at index 4.
  EXPECT_EQ(normalized->getDiffPosition(), 4u);
}

// A text engine hands the whole in-memory output over, NUL bytes included.
TEST_F(TextComparison, TextEngineComparesTheWholeOutputInMemory) {
  // Only the output folder name and an empty glob are supplied; performDiff takes the output as a
  // stream and compares all of its bytes with m.txt.
  class PlainTextEngine : public MxDiffTextFileTypeEngine {
   public:
    PlainTextEngine() : MxDiffTextFileTypeEngine(nullptr) {}
    std::string getOutputDirectoryTypeName() const override { return "v5DebugTXT"; }
    std::string getMasterFileGlobExpression(const std::string&) const override { return ""; }
  };
  TempWorkspace workspace;
  workspace.writeFile("m.txt", std::string("abc\0x", 5));
  PlainTextEngine engine;
  std::stringstream same(std::string("abc\0x", 5));
  std::stringstream differs(std::string("abc\0y", 5));
  EXPECT_TRUE(engine.performDiff("m.txt", "a.txt", &same)->isPassed());
  EXPECT_FALSE(engine.performDiff("m.txt", "a.txt", &differs)->isPassed());
}

// The cleansing works on 32-bit lengths: a larger file is refused before it is read.
TEST_F(TextComparison, FileTooLargeToCleanseIsAClearError) {
  TempWorkspace workspace;
  workspace.writeFile("a.txt", "x");
  {
    std::FILE* huge = std::fopen("m.txt", "w");
    ASSERT_NE(huge, nullptr);
    // off_t{1} << 31 is 2147483648, one byte past the limit named in the message, the smallest
    // size refused.
    ASSERT_EQ(ftruncate(fileno(huge), off_t{1} << 31), 0);  // sparse: no disk, no memory
    std::fclose(huge);
  }
  try {
    MxDiffLib::textFileComparison("m.txt", "a.txt", {}, false, nullptr);
    FAIL() << "no error";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "File too large for text comparison (over 2147483647 bytes): m.txt");
  }
}

// Every predefined rule but two runs in time linear in the length of a line.
// The two left out scan to the end of the line from every start position, so a
// long line without a match costs time quadratic in its length.
MxDiffNormalizationPatternList linearRules() {
  MxDiffNormalizationPatternList rules;
  // Walks every catalogue index, skipping the two quadratic rules, and casts each index back to
  // the enum getPattern takes.
  for (unsigned int id = 0; id < Catalogue::m_numPatternsInArray; ++id) {
    if (id == Catalogue::QUOTED_CHART_TMP_NAME || id == Catalogue::AXIS_VALUE_SCRIPT_LINE) continue;
    rules.push_back(Catalogue::getPattern(static_cast<Catalogue::MxNormalizationPatternsEnum>(id)));
  }
  return rules;
}

TEST_F(TextComparison, AwkwardTextsCompare) {
  TempWorkspace workspace;
  // One line of at least 1048576 bytes, repeating a cell with a fresh id each time, so the rules
  // find many matches and no line end.
  const std::string longLine = [] {
    std::string line;
    for (int i = 0; line.size() < std::size_t{1024} * 1024; ++i) {
      line +=
          "<td id=\"c" + std::to_string(i) + "\" title=\"t\" style=\"width:3px;\">1.5<coord>1</coord></td>";
    }
    return line;
  }();
  const struct {
    const char* name;
    std::string master;
    std::string actual;
    bool passes;
  } cases[] = {
      {"empty files", "", "", true},
      {"empty against text", "", "x", false},
      {"no line end", "last line", "last line", true},
      {"binary bytes", "\x01\x02\xFF\xFE\x80", "\x01\x02\xFF\xFE\x80", true},
      {"binary bytes differ", "\x01\x02\xFF\xFE\x80", "\x01\x02\xFF\xFE\x81", false},
      {"long single line", longLine, longLine, true},
      {"long single line differs at its end", longLine, longLine + "!", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    workspace.writeFile("m.txt", c.master);
    workspace.writeFile("a.txt", c.actual);
    const std::unique_ptr<MxDiffResult> result =
        MxDiffLib::textFileComparison("m.txt", "a.txt", linearRules(), false, nullptr);
    EXPECT_EQ(result->isPassed(), c.passes);
  }
}

TEST(MxDiffLibWriteEncodedString, WritesTheTextInTheNamedEncoding) {
  TempWorkspace workspace;
  // In UTF-8 the bytes go out as given, including the trailing byte that is not valid UTF-8; in
  // ISO-8859-1 the two-byte input becomes one byte.
  MxDiffLib::writeEncodedStringToFile("utf8.txt", "utf-8", "caf\xC3\xA9 \xE9");
  EXPECT_EQ(workspace.readFile("utf8.txt"), "caf\xC3\xA9 \xE9");
  MxDiffLib::writeEncodedStringToFile("latin1.txt", "ISO-8859-1", "caf\xC3\xA9");
  EXPECT_EQ(workspace.readFile("latin1.txt"), "caf\xE9");

  workspace.writeFile("kept.txt", "old");
  // Through this overload an empty text leaves the existing file as it was, unlike the overload
  // with a length in the next test, where "" empties the file.
  MxDiffLib::writeEncodedStringToFile("kept.txt", "utf-8", "");
  EXPECT_EQ(workspace.readFile("kept.txt"), "old");
  MxDiffLib::writeEncodedStringToFile("kept.txt", "utf-8", "new");
  EXPECT_EQ(workspace.readFile("kept.txt"), "new");
}

TEST(MxDiffLibWriteEncodedString, WritesEveryByteOfATextOfKnownLength) {
  TempWorkspace workspace;
  const struct {
    const char* name;
    const char* encoding;
    std::string text;
    std::string written;
  } cases[] = {
      {"NUL bytes", "utf-8", std::string("abc\0def\0", 8), std::string("abc\0def\0", 8)},
      {"bytes that are not UTF-8", "utf-8", "\xE9t\xE9 \xC3 \xED\xB2\x80 \xF8\x88\x80\x80\x80",
       "\xE9t\xE9 \xC3 \xED\xB2\x80 \xF8\x88\x80\x80\x80"},
      {"other encoding", "ISO-8859-1", std::string("caf\xC3\xA9\0!", 7), std::string("caf\xE9\0!", 6)},
      {"empty text empties the file", "utf-8", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    workspace.writeFile("out.txt", "older contents");
    // The length makes NULs and the bytes after them count; in ISO-8859-1 the seven input bytes
    // become six.
    MxDiffLib::writeEncodedStringToFile("out.txt", c.encoding, c.text.data(), c.text.size());
    EXPECT_EQ(workspace.readFile("out.txt"), c.written);
  }
}

TEST(MxDiffLibWriteEncodedString, FailsOnBadArgumentsAndUnwritableFiles) {
  TempWorkspace workspace;
  std::filesystem::create_directory("a-folder");
  const struct {
    const char* fname;
    const char* encoding;
    const char* str;
    const char* message;
  } cases[] = {
      {"f.txt", "utf-8", nullptr, "KEL_ASSERT(str);"},
      {"f.txt", nullptr, "x", "KEL_ASSERT(encoding);"},
      {nullptr, "utf-8", "x", "KEL_ASSERT(fname);"},
      {"no/such/folder/f.txt", "utf-8", "x", "KEL_ASSERT(bFileOpened);"},
      {"a-folder", "utf-8", "x", "KEL_ASSERT(bFileOpened);"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      // Each null argument fails an assertion naming it; a file that cannot be opened, in a
      // missing folder or with a folder at its name, fails "KEL_ASSERT(bFileOpened);".
      MxDiffLib::writeEncodedStringToFile(c.fname, c.encoding, c.str);
      FAIL() << "no assertion";
    } catch (const KELAssertError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

/// The message writeEncodedStringToFile raises for "x" written to `fname`,
/// through either overload when they agree.
std::string writeEncodedFailure(const char* fname) {
  std::string messages[2];
  try {
    MxDiffLib::writeEncodedStringToFile(fname, "utf-8", "x");
    messages[0] = "no error";
  } catch (const KELAssertError& error) {
    messages[0] = error.what();
  }
  try {
    MxDiffLib::writeEncodedStringToFile(fname, "utf-8", "x", 1);
    messages[1] = "no error";
  } catch (const KELAssertError& error) {
    messages[1] = error.what();
  }
  // Both overloads run; when they agree one message is returned, otherwise both joined by " | " so
  // the test shows the mismatch.
  return messages[0] == messages[1] ? messages[0] : messages[0] + " | " + messages[1];
}

TEST(MxDiffLibWriteEncodedString, AFolderClosedToTheProcessCannotBeOpened) {
  TempWorkspace workspace;
  namespace fs = std::filesystem;
  // The parent folder is opened so the unprivileged process reaches the workspace; "closed" grants
  // others no write, so opening the file fails.
  fs::permissions(fs::path(workspace.path()).parent_path(),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory("closed");
  fs::permissions("closed", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
  EXPECT_EQ(runUnprivileged([] { return writeEncodedFailure("closed/f.txt"); }), "KEL_ASSERT(bFileOpened);");
  EXPECT_TRUE(fs::is_empty("closed"));
}

// Once the file is open, a failure names the file and says why.
TEST(MxDiffLibWriteEncodedString, AFullDiskIsNamedWithItsReason) {
  TempWorkspace workspace;
  const SmallFileSystem disk("full", 4);
  if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
  workspace.writeFile("full/f.txt", "older contents");
  disk.fill(0);
  // After the open, a write failure names the file and gives the system's reason, and the file
  // keeps its older contents.
  EXPECT_EQ(writeEncodedFailure("full/f.txt"), "cannot write 'full/f.txt': No space left on device");
  EXPECT_EQ(workspace.readFile("full/f.txt"), "older contents");
}

}  // namespace
