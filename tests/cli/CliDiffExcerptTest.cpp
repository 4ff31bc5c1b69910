// Excerpts of two normalized texts around their first difference: the marker
// column, escaping, cutting to the width, and UTF-8 characters kept whole;
// NUL bytes shown with the difference after them, as the command prints it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "CliRun.h"
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "review/DiffExcerpt.h"
#include "review/ResultCollector.h"
#include "support/TempWorkspace.h"

using mxcli::DiffExcerpt;
using namespace std::string_literals;

namespace {

// One case of DiffExcerpt::between. expectedColumn is where the marker goes in the escaped
// excerpt; expectedPosition is the byte offset of the first difference in the raw texts, moved
// back to the start of a UTF-8 character. For "a\tb\nc\x01z" the raw offset is 6, while the
// escapes \t, \n and \x01 push the column to 11.
struct ExcerptRow {
  const char* name;
  std::string master;
  std::string actual;
  std::size_t width;
  std::string expectedMaster;
  std::string expectedActual;
  std::size_t expectedColumn;
  std::size_t expectedPosition;
};

// Google Test prints a failing parameter through PrintTo; the row's name is easier to read than
// its raw bytes.
void PrintTo(const ExcerptRow& row, std::ostream* out) { *out << row.name; }

class CliDiffExcerpt : public testing::TestWithParam<ExcerptRow> {};

TEST_P(CliDiffExcerpt, ShowsBothTextsAroundTheFirstDifference) {
  const ExcerptRow& row = GetParam();
  const DiffExcerpt excerpt = DiffExcerpt::between(row.master, row.actual, row.width);
  EXPECT_EQ(excerpt.master, row.expectedMaster);
  EXPECT_EQ(excerpt.actual, row.expectedActual);
  EXPECT_EQ(excerpt.column, row.expectedColumn);
  EXPECT_EQ(excerpt.position, row.expectedPosition);
}

// The 200-byte common prefix is longer than any width used, so the excerpt must cut the text in
// front of the difference.
const std::string kLong(200, 'a');

// In LongCommonPrefixCutInFront, width 40 keeps "...", 13 of the prefix's bytes and "X tail",
// putting the marker at 3 + 13 = 16. In LongRestCutAtWidth, width 30 ends the text with "...": 1 +
// 26 + 3 = 30.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliDiffExcerpt,
    testing::Values(
        ExcerptRow{"ShortTexts", "total 1250", "total 1520", 40, "total 1250", "total 1520", 7, 7},
        ExcerptRow{"ControlBytesEscaped", "a\tb\nc\x01z", "a\tb\nc\x01y", 40, "a\\tb\\nc\\x01z",
                   "a\\tb\\nc\\x01y", 11, 6},
        ExcerptRow{"BackslashEscaped", "C:\\x", "C:\\y", 40, "C:\\\\x", "C:\\\\y", 4, 3},
        ExcerptRow{"ActualLonger", "end", "end+more", 40, "end", "end+more", 3, 3},
        ExcerptRow{"LongCommonPrefixCutInFront", kLong + "X tail", kLong + "Y tail", 40,
                   "..." + std::string(13, 'a') + "X tail", "..." + std::string(13, 'a') + "Y tail", 16, 200},
        ExcerptRow{"LongRestCutAtWidth", "X" + kLong, "Y" + kLong, 30, "X" + std::string(26, 'a') + "...",
                   "Y" + std::string(26, 'a') + "...", 0, 0},
        ExcerptRow{"DifferenceInsideUtf8Character", "caf\xc3\xa9!", "caf\xc3\xa8!", 40, "caf\xc3\xa9!",
                   "caf\xc3\xa8!", 3, 3},
        ExcerptRow{"Utf8CountsOneColumn", "\xe2\x82\xac\xe2\x82\xac 5", "\xe2\x82\xac\xe2\x82\xac 6", 40,
                   "\xe2\x82\xac\xe2\x82\xac 5", "\xe2\x82\xac\xe2\x82\xac 6", 3, 7},
        ExcerptRow{"InvalidUtf8Escaped", "x\xff\xfe 1", "x\xff\xfe 2", 40, "x\\xFF\\xFE 1", "x\\xFF\\xFE 2",
                   10, 4},
        ExcerptRow{"FiveByteLeadEscaped", "x\xf8\x90\x80\x80 1", "x\xf8\x90\x80\x80 2", 90,
                   "x\\xF8\\x90\\x80\\x80 1", "x\\xF8\\x90\\x80\\x80 2", 18, 6},
        ExcerptRow{"C1ControlEscaped", "a\xc2\x85z", "a\xc2\x85y", 40, "a\\u0085z", "a\\u0085y", 7, 3},
        ExcerptRow{"DifferenceAfterNul", "a\0b 1"s, "a\0b 2"s, 40, "a\\x00b 1", "a\\x00b 2", 7, 4},
        ExcerptRow{"DifferenceAtNul", "a\0"s, "a\x01"s, 40, "a\\x00", "a\\x01", 1, 1},
        ExcerptRow{"NulAfterDifference", "a1\0x"s, "a2\0y"s, 40, "a1\\x00x", "a2\\x00y", 1, 1}),
    [](const testing::TestParamInfo<ExcerptRow>& row) { return row.param.name; });

/// The excerpt the command keeps of a normalized failure with texts `master` and `actual` (null for none).
DiffExcerpt excerptOfResult(const char* master, const char* actual) {
  // The result takes its texts as owned char arrays; a null text stays an empty pointer, so the
  // null case reaches the result itself.
  auto copy = [](const char* text) {
    if (!text) return std::unique_ptr<char[]>();
    auto buffer = std::make_unique<char[]>(std::strlen(text) + 1);
    std::strcpy(buffer.get(), text);
    return buffer;
  };
  mxcli::ResultCollector collector(40, false);
  collector.startFormat("text");
  // Notifying the collector is how the command turns a normalized failure into a record with an
  // excerpt.
  MxDiffResultFailDiffNormalized("m", "a", copy(master), copy(actual), 0).notifyListener(collector);
  const std::vector<mxcli::ResultRecord> results = collector.takeResults();
  // A default excerpt is returned when there is not exactly one record or it has no excerpt, so a
  // caller's comparisons fail instead of reading past the vector.
  if (results.size() != 1 || !results[0].excerpt) return {};
  return *results[0].excerpt;
}

TEST(CliDiffExcerptNull, NullTextsCountAsEmpty) {
  const DiffExcerpt excerpt = excerptOfResult(nullptr, "text");
  EXPECT_EQ(excerpt.master, "");
  EXPECT_EQ(excerpt.actual, "text");
  EXPECT_EQ(excerpt.column, 0u);
  EXPECT_EQ(excerptOfResult("text", nullptr).actual, "");
}

TEST(CliDiffExcerptWidth, NoExcerptIsWiderThanItsWidth) {
  // Each control byte escapes to four characters, so 100 of them are 400 columns in front of the
  // difference; every width tested must cut them.
  const std::string master = std::string(100, '\x01') + "m" + std::string(100, '\x02');
  const std::string actual = std::string(100, '\x01') + "a" + std::string(100, '\x02');
  for (std::size_t width : {20u, 50u, 86u}) {
    SCOPED_TRACE(width);
    const DiffExcerpt excerpt = DiffExcerpt::between(master, actual, width);
    EXPECT_LE(excerpt.master.size(), width);
    EXPECT_LE(excerpt.actual.size(), width);
    // Whatever the cut, the column must land on the differing character in both excerpts.
    EXPECT_EQ(excerpt.master.substr(excerpt.column, 1), "m");
    EXPECT_EQ(excerpt.actual.substr(excerpt.column, 1), "a");
  }
}

// The library's normalized texts end at a NUL byte as C strings do; the
// command still shows the bytes after one, up to the first difference and past it.
TEST(CliDiffExcerptOfFiles, ADifferenceAfterANulByteIsShown) {
  TempWorkspace workspace;
  workspace.writeFile("../suite/a/Report.spec", "a report\n");
  // The NUL is embedded with the s literal suffix, since a plain literal would end the string at
  // it.
  workspace.writeFile("../suite/a/Masters/Report.html", "<p>total\0 1250</p>"s);
  workspace.writeFile("../webcontent/bi/v5DebugHTML/Report.html", "<p>total\0 1520</p>"s);
  const CliRun run = runCli({"verify", "-f", "html", "../suite"}, mxcli::FormatCatalogue::standard());
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_GE(lines.size(), 4u) << run.out;
  EXPECT_EQ(lines[1], "      master: <p>total\\x00 1250</p>") << run.out;
  EXPECT_EQ(lines[2], "      actual: <p>total\\x00 1520</p>") << run.out;
  // The marker stands under "5" in "1520". It sits at the 14 characters of "      actual: " plus
  // column 14 of the excerpt: "<p>total" is 8, "\x00" is 4, a blank, then "1" matches.
  EXPECT_EQ(lines[3], std::string(28, ' ') + "^") << run.out;
}

}  // namespace
