#include <gtest/gtest.h>

#include <string>

#include "mxdiff/detail/MxDiffUnicodeLiteral.h"
#include "mxdiff/mxdiff.h"

namespace {

constexpr std::size_t npos = MxDiffUnicodeLiteral::npos;

struct FindCase {
  const char* name;
  std::u16string literal;
  std::u16string text;
  std::size_t from;
  std::size_t first;  ///< first occurrence at or after `from`
  std::size_t last;   ///< last occurrence in the whole text
};

// The search looks for one byte of one unit first: the cases put that byte
// in the other half of other units, and occurrences at both ends.
const FindCase kFindCases[] = {
    {"AtStartAndEnd", u"ab", u"ab-ab", 0, 0, 3},
    {"FromSkipsEarlierOccurrences", u"ab", u"ab-ab", 1, 3, 3},
    {"FromAtTheLastPossibleStart", u"ab", u"ab-ab", 3, 3, 3},
    {"FromPastTheLastPossibleStart", u"ab", u"ab-ab", 4, npos, 3},
    {"FromPastTheEnd", u"ab", u"ab", 7, npos, 0},
    {"Absent", u"abc", u"ab-ab", 0, npos, npos},
    {"LongerThanText", u"abcdef", u"abc", 0, npos, npos},
    {"Overlapping", u"aa", u"aaa", 1, 1, 1},
    {"ByteInTheHighHalfOfAnotherUnit", u"G", u"\u4700\u0047\u4700", 0, 1, 1},
    {"ByteInTheLowHalfOfAnotherUnit", u"G", u"\u0147G\u0147", 0, 1, 1},
    {"UnitWithZeroLowByte", u"\u4E00x", u"x\u4E00\u4E00x", 0, 2, 2},
    {"PartialOccurrenceAtTheEnd", u"<script", u"<script><scrip", 1, npos, 0},
    {"Empty", u"", u"abc", 0, npos, npos},
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class UnicodeLiteralFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(UnicodeLiteralFind, FindsTheFirstAndTheLastOccurrence) {
  const FindCase& c = GetParam();
  const MxDiffUnicodeLiteral literal(c.literal);
  EXPECT_EQ(literal.findIn(c.text.data(), c.text.size(), c.from), c.first);
  EXPECT_EQ(literal.findLastIn(c.text.data(), c.text.size()), c.last);
  if (c.first != npos) {
    EXPECT_TRUE(literal.isAt(c.text.data(), c.text.size(), c.first));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnicodeLiteralFind, ::testing::ValuesIn(kFindCases),
                         [](const ::testing::TestParamInfo<FindCase>& row) { return row.param.name; });

TEST(UnicodeLiteral, IsAtChecksTheBounds) {
  const MxDiffUnicodeLiteral literal(u"ab");
  const std::u16string text = u"xab";
  EXPECT_TRUE(literal.isAt(text.data(), text.size(), 1));
  EXPECT_FALSE(literal.isAt(text.data(), text.size(), 0));
  EXPECT_FALSE(literal.isAt(text.data(), text.size(), 2));
  EXPECT_FALSE(literal.isAt(text.data(), text.size(), 4));
}

}  // namespace
