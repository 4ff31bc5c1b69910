/*
 * Checks VOLHexDump::text directly, without the harness: how Lines::FirstTen counts lines and how
 * a null block is dumped.
 */
#include <gtest/gtest.h>

#include <string>

#include "mxdiff/detail/VOLHexDump.h"

namespace {

int countOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST(HexDumpText, FirstTenCountsOnlyLinesWithADifference) {
  // 30 lines of 16 bytes; every second line differs in one byte.
  constexpr std::size_t kLines = 30;
  const std::string actual(kLines * 16, 'a');
  std::string expected = actual;
  for (std::size_t line = 1; line < kLines; line += 2) expected[line * 16 + 3] = 'b';
  struct Row {
    VOLHexDump::Lines lines;
    int shown;
    const char* totals;
  };
  for (const Row& row :
       {Row{VOLHexDump::Lines::FirstTen, 10, "320 bytes compared.  A total of 10 bytes unequal\n"},
        Row{VOLHexDump::Lines::All, 15, "480 bytes compared.  A total of 15 bytes unequal\n"}}) {
    SCOPED_TRACE(row.shown);
    const std::string dump = VOLHexDump::text(actual.data(), expected.data(), 480, 0, row.lines);
    EXPECT_EQ(countOf(dump, "Offset: "), row.shown);
    EXPECT_EQ(countOf(dump, "Offset: 0X10 (16)\n"), 1);
    EXPECT_EQ(dump.substr(dump.size() - std::string(row.totals).size()), row.totals);
  }
}

// A null actual block dumps one line at offset 32 with all 16 bytes unequal, though 20 were
// passed.
TEST(HexDumpText, NullActualBlockDiffersOnItsFirstLineOnly) {
  EXPECT_EQ(VOLHexDump::text(nullptr, "ABCDEFGHIJKLMNOPQRST", 20, 32, VOLHexDump::Lines::All),
            "Offset: 0X20 (32)\n"
            "  actual:  (null)     \n"
            "expected:  41  42  43  44  45  46  47  48  49  4A  4B  4C  4D  4E  4F  50     ABCDEFGHIJKLMNOP\n"
            "           ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^  ^^     ^^^^^^^^^^^^^^^^\n"
            "16 bytes compared.  A total of 16 bytes unequal\n");
}

}  // namespace
