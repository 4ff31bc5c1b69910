/*
 * Exercises the harness's byte checks. dumpByteDifferences writes a hex dump of the lines where
 * two blocks differ; checkMemory and check_file compare blocks and files and report through that
 * dump, and their Warn variants count warnings instead of failures. HarnessFixture supplies
 * harness() and a console whose take() returns and clears what was written since the last take, so
 * each expectation sees only the calls before it. The log level from setLogLevel or
 * startScriptWithTest decides the output: nothing for a pass below 2, a PASSED line at 2, a dump
 * of up to ten lines from 3 and all lines at 4. Checks run after startScriptWithTest so
 * getCurrentTest has counters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/HarnessFixture.h"
#include "support/TempWorkspace.h"

namespace {

using HarnessByteChecks = HarnessFixture;

// Counts overlapping occurrences, since each search resumes one character after the last match:
// "aaa" holds "aa" twice.
int countOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// ---- Hex dump ----------------------------------------------------------------------

struct DumpCase {
  // One dump case: two equal-length blocks, the position of their first byte in its source, and
  // the whole console text expected at level 3.
  const char* name;
  std::string actual;
  std::string expected;
  std::uint64_t offset;
  std::string output;
};
// Prints only the name, keeping the binary block contents out of gtest's messages.
void PrintTo(const DumpCase& row, std::ostream* out) { *out << row.name; }

class HexDump : public HarnessFixture, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(HexDump, ShowsOnlyTheDifferingLines) {
  const DumpCase& row = GetParam();
  // dumpByteDifferences takes one length, so a row with blocks of different sizes stops before any
  // call.
  ASSERT_EQ(row.actual.size(), row.expected.size());
  // Level 3 is the lowest level that writes a dump, per DumpIsWrittenOnlyFromLevelThree.
  harness().setLogLevel(3);
  harness().dumpByteDifferences(row.actual.data(), row.expected.data(),
                                static_cast<unsigned>(row.actual.size()), row.offset);
  EXPECT_EQ(console.take(), row.output);
}

// Each line header gives the offset of its first byte, the block offset plus 16 per line: the
// second line of a block at 0xFFFFFFF8 is 0X100000008, past 32 bits. Zero prints as "0" with no
// "0X". Carets mark differing bytes in both columns. Bytes 0x1F, 0x7F and 0xFF show as "." while
// 0x20 and 0x7E show as themselves. Short lines are padded to keep the character column aligned,
// and equal or empty blocks give only the totals line.
INSTANTIATE_TEST_SUITE_P(
    Lines, HexDump,
    ::testing::Values(
        DumpCase{
            "HeaderInHexAndDecimal", "0123456789abcdef", "0123456789abcdeF", 0x1F3,
            "Offset: 0X1F3 (499)\n"
            "  actual:  30  31  32  33  34  35  36  37  38  39  61  62  63  64  65  66     0123456789abcdef\n"
            "expected:  30  31  32  33  34  35  36  37  38  39  61  62  63  64  65  46     0123456789abcdeF\n"
            "                                                                       ^^                    ^\n"
            "16 bytes compared.  A total of 1 bytes unequal\n"},
        DumpCase{"OnlyTheSecondOfTwoLinesDiffers", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQrST", 0,
                 "Offset: 0X10 (16)\n"
                 "  actual:  51  52  53  54                                                     QRST\n"
                 "expected:  51  72  53  54                                                     QrST\n"
                 "               ^^                                                              ^  \n"
                 "20 bytes compared.  A total of 1 bytes unequal\n"},
        DumpCase{"ShortLastLineAndUnprintableBytes", std::string("ABCDEFGHIJKLMNOP\x1F\x20\x7E\x7F\xFF"),
                 std::string("ABCDEFGHIJKLMNOP\x1F\x20\x7E\x7F\xFE"), 0,
                 "Offset: 0X10 (16)\n"
                 "  actual:  1F  20  7E  7F  FF                                                 . ~..\n"
                 "expected:  1F  20  7E  7F  FE                                                 . ~..\n"
                 "                           ^^                                                     ^\n"
                 "21 bytes compared.  A total of 1 bytes unequal\n"},
        DumpCase{"ZeroOffsetHasNoPrefix", std::string("\0\0\0", 3), "xyz", 0,
                 "Offset: 0 (0)\n"
                 "  actual:  00  00  00                                                         ...\n"
                 "expected:  78  79  7A                                                         xyz\n"
                 "           ^^  ^^  ^^                                                         ^^^\n"
                 "3 bytes compared.  A total of 3 bytes unequal\n"},
        // Offsets past 4 GiB come from files that large; the dump is of a window of them.
        DumpCase{"LineOffsetPastFourGiB", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQrST", 0xFFFFFFF8,
                 "Offset: 0X100000008 (4294967304)\n"
                 "  actual:  51  52  53  54                                                     QRST\n"
                 "expected:  51  72  53  54                                                     QrST\n"
                 "               ^^                                                              ^  \n"
                 "20 bytes compared.  A total of 1 bytes unequal\n"},
        DumpCase{"OffsetFarPastFourGiB", "x", "y", 0x3FFFFFFFF0,
                 "Offset: 0X3FFFFFFFF0 (274877906928)\n"
                 "  actual:  78                                                                 x\n"
                 "expected:  79                                                                 y\n"
                 "           ^^                                                                 ^\n"
                 "1 bytes compared.  A total of 1 bytes unequal\n"},
        DumpCase{"EqualBlocks", "same bytes", "same bytes", 7,
                 "10 bytes compared.  A total of 0 bytes unequal\n"},
        DumpCase{"NothingToCompare", "", "", 0, "0 bytes compared.  A total of 0 bytes unequal\n"}),
    [](const ::testing::TestParamInfo<DumpCase>& row) { return std::string(row.param.name); });

// 400 differing bytes make 25 lines. At level 3 only the first ten are shown and the totals stop
// with them, 10 × 16 = 160 bytes; at level 4 all 25 lines and 400 bytes are shown. The tenth line,
// 0X90 = 144, appears in both.
TEST_F(HarnessByteChecks, DumpShowsTenLinesBelowLevelFourAndAllAtLevelFour) {
  const std::string actual(400, 'a');
  const std::string expected(400, 'b');
  struct Row {
    int level;
    int lines;
    const char* totals;
  };
  for (const Row& row : {Row{3, 10, "160 bytes compared.  A total of 160 bytes unequal\n"},
                         Row{4, 25, "400 bytes compared.  A total of 400 bytes unequal\n"}}) {
    SCOPED_TRACE(row.level);
    harness().setLogLevel(row.level);
    // Drops what the previous iteration wrote so the dump is read alone.
    console.take();
    harness().dumpByteDifferences(actual.data(), expected.data(), 400, 0);
    const std::string dump = console.take();
    EXPECT_EQ(countOf(dump, "Offset: "), row.lines);
    EXPECT_EQ(countOf(dump, "  actual:"), row.lines);
    EXPECT_NE(dump.find(std::string("Offset: 0X90 (144)\n")), std::string::npos);
    EXPECT_EQ(dump.substr(dump.size() - std::string(row.totals).size()), row.totals);
  }
}

// Level 2 writes no dump, not even the totals line.
TEST_F(HarnessByteChecks, DumpIsWrittenOnlyFromLevelThree) {
  harness().setLogLevel(2);
  harness().dumpByteDifferences("abc", "abd", 3, 0);
  EXPECT_EQ(console.take(), "");
}

// ---- Memory checks ------------------------------------------------------------------

TEST_F(HarnessByteChecks, EqualMemoryPassesQuietlyBelowLevelTwo) {
  // At level 1 passing checks write nothing; a zero length passes though the blocks differ.
  startScriptWithTest(1);
  EXPECT_TRUE(harness().checkMemory("block", "abc", "abc", 3));
  EXPECT_TRUE(harness().checkMemory("empty", "", "x", 0));
  EXPECT_EQ(console.take(), "");
  harness().setLogLevel(2);
  console.take();
  // The Warn variant's pass counts as a pass, making three with the two at level 1.
  EXPECT_TRUE(harness().checkMemoryWarn("block", "abc", "abc", 3));
  EXPECT_EQ(console.take(), "PASSED: Check Memory: block\n");
  EXPECT_EQ(harness().getCurrentTest()->getChecksPassed(), 3);
}

// A null expected block shows as "(null)" and only one line is dumped, all 16 bytes unequal,
// though 20 were given.
TEST_F(HarnessByteChecks, NullExpectedBlockDiffersOnOneLine) {
  startScriptWithTest(3);
  EXPECT_FALSE(harness().checkMemory("null", "ABCDEFGHIJKLMNOPQRST", nullptr, 20));
  EXPECT_EQ(console.take(),
            ">>  FAILED: Check Memory: null\n"
            "Offset: 0 (0)\n"
            "  actual:  41  42  43  44  45  46  47  48  49  4A  4B  4C  4D  4E  4F  50     ABCDEFGHIJKLMNOP\n"
            "expected:  (null)     \n"
            "           ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^     ^^^^^^^^^^^^^^^^\n"
            "16 bytes compared.  A total of 16 bytes unequal\n");
  harness().setLogLevel(4);
  console.take();
  // With both blocks null at level 4, the actual and the expected row both read "(null)".
  EXPECT_FALSE(harness().checkMemory("both null", nullptr, nullptr, 40));
  EXPECT_EQ(countOf(console.take(), "  (null)"), 2);
  EXPECT_EQ(harness().getCurrentTest()->getChecksFailed(), 2);
}

TEST_F(HarnessByteChecks, MemoryDifferenceIsWarnedOrFailed) {
  startScriptWithTest(1);
  // Warned and failed differences get their own prefixes and counters; at level 1 neither writes a
  // dump.
  EXPECT_FALSE(harness().checkMemoryWarn("soft", "abc", "abd", 3));
  EXPECT_FALSE(harness().checkMemory("hard", "abc", "abd", 3));
  EXPECT_EQ(console.take(), ">>  WARNED: Check Memory: soft\n>>  FAILED: Check Memory: hard\n");
  EXPECT_EQ(harness().getCurrentTest()->getChecksWarned(), 1);
  EXPECT_EQ(harness().getCurrentTest()->getChecksFailed(), 1);
  // A null check name is a precondition error, unlike null blocks.
  EXPECT_THROW(harness().checkMemory(nullptr, "a", "a", 1), KELAssertError);
}

// ---- File checks ----------------------------------------------------------------------

class FileCheck : public HarnessFixture {
 protected:
  // Each FileCheck test writes its files here, and check_file opens them by the same names.
  TempWorkspace workspace;
};

TEST_F(FileCheck, IdenticalFilesPass) {
  workspace.writeFile("actual.bin", "same contents");
  workspace.writeFile("expected.bin", "same contents");
  workspace.writeFile("empty1", "");
  workspace.writeFile("empty2", "");
  startScriptWithTest(1);
  EXPECT_TRUE(harness().check_file("same", "actual.bin", "expected.bin"));
  EXPECT_EQ(console.take(), "");
  harness().setLogLevel(2);
  console.take();
  EXPECT_TRUE(harness().check_file("same", "actual.bin", "expected.bin"));
  EXPECT_TRUE(harness().check_file_warn("empty", "empty1", "empty2"));
  EXPECT_EQ(console.take(), "PASSED: Check File: same\nPASSED: Check File: empty\n");
  EXPECT_EQ(harness().getCurrentTest()->getChecksPassed(), 3);
}

// The pattern repeats 'a' to 'p'; byte 499 (0x1F3) becomes 'X' where the pattern has 'd', since
// 499 % 16 = 3. The dump starts at the differing byte, not a 16-byte boundary, covers the
// remaining 600 - 499 = 101 bytes, and a file failure ends with a blank line.
TEST_F(FileCheck, DumpStartsAtTheFirstDifference) {
  std::string expected;
  for (int i = 0; i < 600; ++i) expected += static_cast<char>('a' + i % 16);
  std::string actual = expected;
  actual[499] = 'X';
  workspace.writeFile("actual.txt", actual);
  workspace.writeFile("expected.txt", expected);
  startScriptWithTest(3);
  EXPECT_FALSE(harness().check_file("at 0x1F3", "actual.txt", "expected.txt"));
  EXPECT_EQ(console.take(),
            ">>  FAILED: Check File: at 0x1F3\n"
            "Offset: 0X1F3 (499)\n"
            "  actual:  58  65  66  67  68  69  6A  6B  6C  6D  6E  6F  70  61  62  63     Xefghijklmnopabc\n"
            "expected:  64  65  66  67  68  69  6A  6B  6C  6D  6E  6F  70  61  62  63     defghijklmnopabc\n"
            "           ^^                                                                 ^               \n"
            "101 bytes compared.  A total of 1 bytes unequal\n"
            "\n");
  EXPECT_EQ(harness().getCurrentTest()->getChecksFailed(), 1);
}

struct FileCase {
  const char* name;
  const char* actualContents;    ///< null: no actual file
  const char* expectedContents;  ///< null: no expected file
  std::string output;            ///< after the result line, at level 3
};
void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

// Adds the FileCase parameter to FileCheck's workspace.
class FileDifference : public FileCheck, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileDifference, IsReportedAtLevelThree) {
  const FileCase& row = GetParam();
  // A null content leaves the file unwritten, so opening it fails.
  if (row.actualContents) workspace.writeFile("actual", row.actualContents);
  if (row.expectedContents) workspace.writeFile("expected", row.expectedContents);
  startScriptWithTest(3);
  EXPECT_FALSE(harness().check_file("pair", "actual", "expected"));
  EXPECT_EQ(console.take(), ">>  FAILED: Check File: pair\n" + row.output + "\n");
}

// A shorter actual shows its missing bytes as 00: "abc" against "abcdefgh" dumps from offset 3
// with 5 unequal bytes. A longer actual fails but compares 0 bytes. When both files are missing,
// the actual file is reported.
INSTANTIATE_TEST_SUITE_P(
    Pairs, FileDifference,
    ::testing::Values(
        FileCase{"ActualIsPrefixOfExpected", "abc", "abcdefgh",
                 "Offset: 0X3 (3)\n"
                 "  actual:  00  00  00  00  00                                                 .....\n"
                 "expected:  64  65  66  67  68                                                 defgh\n"
                 "           ^^  ^^  ^^  ^^  ^^                                                 ^^^^^\n"
                 "5 bytes compared.  A total of 5 bytes unequal\n"},
        FileCase{"ExpectedIsPrefixOfActual", "abcdefgh", "abc",
                 "0 bytes compared.  A total of 0 bytes unequal\n"},
        FileCase{"EmptyActual", "", "xyz",
                 "Offset: 0 (0)\n"
                 "  actual:  00  00  00                                                         ...\n"
                 "expected:  78  79  7A                                                         xyz\n"
                 "           ^^  ^^  ^^                                                         ^^^\n"
                 "3 bytes compared.  A total of 3 bytes unequal\n"},
        FileCase{"MissingActual", nullptr, "xyz", "Unable to open actual file\n"},
        FileCase{"MissingExpected", "xyz", nullptr, "Unable to open expected file\n"},
        FileCase{"BothMissing", nullptr, nullptr, "Unable to open actual file\n"}),
    [](const ::testing::TestParamInfo<FileCase>& row) { return std::string(row.param.name); });

// Null names fail rather than throw, and the actual name is checked before the expected one.
TEST_F(FileCheck, NullNamesAreDifferences) {
  workspace.writeFile("file", "x");
  startScriptWithTest(3);
  EXPECT_FALSE(harness().check_file("no expected", "file", nullptr));
  EXPECT_FALSE(harness().check_file("no names", nullptr, nullptr));
  EXPECT_EQ(console.take(),
            ">>  FAILED: Check File: no expected\nInvalid expected file name\n\n"
            ">>  FAILED: Check File: no names\nInvalid actual file name\n\n");
}

TEST_F(FileCheck, ResultLineAloneAtLevelOne) {
  workspace.writeFile("actual", "abc");
  workspace.writeFile("expected", "abd");
  startScriptWithTest(1);
  // At level 1 a failure writes only its result line.
  EXPECT_FALSE(harness().check_file("short", "actual", "expected"));
  EXPECT_EQ(console.take(), ">>  FAILED: Check File: short\n");
}

// A warned difference leaves the failed count at 0, so endScript's summary row for "Tolerant"
// still reads PASS. The 30 characters checked cover the result line and the first letter of the
// dump after it.
TEST_F(FileCheck, WarnedDifferenceKeepsTheTestPassing) {
  workspace.writeFile("actual", "abc");
  workspace.writeFile("expected", "abd");
  startScriptWithTest(3, "Tolerant");
  EXPECT_FALSE(harness().check_file_warn("soft", "actual", "expected"));
  EXPECT_EQ(console.take().substr(0, 30), ">>  WARNED: Check File: soft\nO");
  EXPECT_EQ(harness().getCurrentTest()->getChecksWarned(), 1);
  EXPECT_EQ(harness().getCurrentTest()->getChecksFailed(), 0);
  harness().endTest();
  // Drops endTest's output so only endScript's summary is searched.
  console.take();
  EXPECT_TRUE(harness().endScript(false));
  EXPECT_NE(console.take().find(
                "= Tolerant                              0       0       0       1         PASS =\n"),
            std::string::npos);
}

}  // namespace
