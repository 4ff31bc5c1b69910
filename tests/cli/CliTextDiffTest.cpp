// The side-by-side diff of a failure: rows by lines or by tokens, unchanged
// stretches collapsed, changes keyed so that the same change groups however
// it is placed, and huge or many differences bounded and said.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "review/TextDiff.h"

using mxcli::DiffRow;
using mxcli::TextDiff;

namespace {

/// A row as "op master|actual", with line numbers for lines and the count for skipped rows.
std::string describe(const DiffRow& row) {
  if (row.op == DiffRow::Op::Skipped) return "skipped " + std::to_string(row.count);
  const auto side = [](const std::optional<std::string>& text, const std::optional<std::size_t>& line) {
    if (!text) return std::string("-");
    return (line ? std::to_string(*line) + ":" : std::string()) + *text;
  };
  return std::string(mxcli::nameOf(row.op)) + " " + side(row.master, row.masterLine) + "|" +
         side(row.actual, row.actualLine);
}

std::vector<std::string> describe(const TextDiff& diff) {
  std::vector<std::string> rows;
  for (const DiffRow& row : diff.rows) rows.push_back(describe(row));
  return rows;
}

std::string numberedLines(int from, int to, const std::string& changedAt = "", int changed = -1) {
  std::string text;
  for (int line = from; line <= to; ++line)
    text += (line == changed ? changedAt : "line " + std::to_string(line)) + "\n";
  return text;
}

TEST(TextDiff, ShowsEveryDifferenceWithContextAndCollapsesTheRest) {
  const struct {
    const char* name;
    std::string master;
    std::string actual;
    const char* unit;
    std::size_t differences;
    std::vector<std::string> rows;
  } cases[] = {
      {"one changed line among many",
       numberedLines(1, 12),
       numberedLines(1, 12, "LINE 6", 6),
       "lines",
       1,
       {"skipped 2", "same 3:line 3|3:line 3", "same 4:line 4|4:line 4", "same 5:line 5|5:line 5",
        "changed 6:line 6|6:LINE 6", "same 7:line 7|7:line 7", "same 8:line 8|8:line 8",
        "same 9:line 9|9:line 9", "skipped 3"}},
      {"a removed and an added line",
       "a\nb\nc\n",
       "a\nc\nd\n",
       "lines",
       2,
       {"same 1:a|1:a", "removed 2:b|-", "same 3:c|2:c", "added -|3:d"}},
      {"a page on one line, by tokens",
       "<tr><td>Q2</td><td>773,150</td></tr><tr><td>Total</td><td>1,526,700</td></tr>" +
           std::string(100, ' ') + "<p>end</p>",
       "<tr><td>Q2</td><td>773,510</td></tr><tr><td>Total</td><td>1,527,060</td></tr>" +
           std::string(100, ' ') + "<p>end</p>",
       "tokens",
       2,
       {"skipped 2", "same Q2</td><td>|Q2</td><td>", "changed 773,150|773,510",
        "same </td></tr><tr>|</td></tr><tr>", "skipped 1", "same Total</td><td>|Total</td><td>",
        "changed 1,526,700|1,527,060",
        "same </td></tr>" + std::string(100, ' ') + "|</td></tr>" + std::string(100, ' '), "skipped 3"}},
      {"equal texts", "a\nb\n", "a\nb\n", "lines", 0, {"skipped 2"}},
      {"an empty master", "", "new\n", "tokens", 1, {"added -|new\n"}},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.name);
    const TextDiff diff = TextDiff::between(example.master, example.actual);
    EXPECT_STREQ(mxcli::nameOf(diff.unit), example.unit);
    EXPECT_EQ(diff.differences, example.differences);
    EXPECT_EQ(describe(diff), example.rows);
    EXPECT_EQ(diff.omittedWhy, "");
  }
}

TEST(TextDiff, TheSameChangeHasTheSameKeyWhereverItStands) {
  const std::string master = numberedLines(1, 40);
  const std::string early = TextDiff::between(master, numberedLines(1, 40, "line 5 changed", 5)).key;
  const std::string elsewhere =
      TextDiff::between(numberedLines(1, 40, "line 5", 30), numberedLines(1, 40, "line 5 changed", 30)).key;
  const std::string otherChange = TextDiff::between(master, numberedLines(1, 40, "line 5 CHANGED", 5)).key;
  const std::string twoChanges = TextDiff::between(master, numberedLines(1, 20, "line 5 changed", 5) +
                                                               numberedLines(21, 40, "line 5 changed", 30))
                                     .key;
  EXPECT_EQ(early, elsewhere);
  EXPECT_NE(early, otherChange);
  EXPECT_NE(early, twoChanges);
  EXPECT_EQ(early.size(), 16u);
}

TEST(TextDiff, ManyOrHugeDifferencesAreBoundedAndSaid) {
  // 300 changed lines, each between unchanged ones: only the first 200 are shown.
  std::string master;
  std::string actual;
  for (int block = 0; block < 300; ++block) {
    master += "same " + std::to_string(block) + "\nold " + std::to_string(block) + "\n";
    actual += "same " + std::to_string(block) + "\nnew " + std::to_string(block) + "\n";
  }
  const TextDiff many = TextDiff::between(master, actual);
  EXPECT_EQ(many.differences, 300u);
  EXPECT_EQ(many.omittedDifferences, 100u);
  EXPECT_EQ(many.omittedWhy, "the first 200 of 300 differences are shown");
  // The last rows shown are the 200th change and the line after it.
  const std::vector<std::string> rows = describe(many);
  EXPECT_EQ(std::vector<std::string>(rows.end() - 2, rows.end()),
            (std::vector<std::string>{"changed 400:old 199|400:new 199", "same 401:same 200|401:same 200"}));

  // Two texts that share nothing, larger than the compared stretch.
  std::string left;
  std::string right;
  for (int line = 0; line < 250000; ++line) {
    left += "l" + std::to_string(line) + "\n";
    right += "r" + std::to_string(line) + "\n";
  }
  const TextDiff huge = TextDiff::between(left, right);
  EXPECT_NE(huge.omittedWhy.find("only the first 200000 lines of the changed stretch were compared"),
            std::string::npos)
      << huge.omittedWhy;
  EXPECT_LE(huge.rows.size(), 2 * 200000u + 1);

  // A unit too long to show whole is cut at a character boundary.
  const std::string longToken = std::string(1999, 'x') + "\xc3\xa9" + "tail";
  const TextDiff cut = TextDiff::between(longToken + " a", longToken + " b");
  EXPECT_EQ(cut.rows.front().master->substr(0, 2002), std::string(1999, 'x') + "...");
}

/// Lines of `text` as a diff by lines numbers them from 1.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Random pairs of texts that share much, changed here and there: each side's
// rows, skipped ones counted, account for every line of that side in order,
// each shown line where its number says.
TEST(TextDiff, RowsAccountForEveryLineOfBothTexts) {
  std::mt19937 random(5);
  const char* const pieces[] = {"a", "b", "c", "d", "", "<td>1</td>"};
  for (int round = 0; round < 300; ++round) {
    std::string master;
    std::string actual;
    const int lines = static_cast<int>(random() % 40);
    for (int line = 0; line < lines; ++line) {
      const std::string text = pieces[random() % 6] + std::to_string(line % 7);
      const auto fate = random() % 10;
      if (fate != 0) master += text + "\n";
      if (fate != 1) actual += (fate == 2 ? text + "x" : fate == 3 ? "y" + text : text) + "\n";
    }
    if (random() % 4 == 0 && !actual.empty()) actual.pop_back();  // no line end at the end
    SCOPED_TRACE(master + "---\n" + actual);
    const TextDiff diff = TextDiff::between(master, actual);
    if (diff.unit != mxcli::DiffUnit::Lines) continue;  // one line: by tokens
    for (const bool masterSide : {true, false}) {
      const std::vector<std::string> expected = linesOf(masterSide ? master : actual);
      std::size_t next = 1;
      for (const DiffRow& row : diff.rows) {
        if (row.op == DiffRow::Op::Skipped) {
          next += row.count;
          continue;
        }
        const auto& text = masterSide ? row.master : row.actual;
        const auto& line = masterSide ? row.masterLine : row.actualLine;
        if (!text) continue;
        ASSERT_TRUE(line.has_value());
        ASSERT_EQ(*line, next) << describe(row);
        ASSERT_LE(*line, expected.size());
        EXPECT_EQ(*text, expected[*line - 1]);
        ++next;
      }
      EXPECT_EQ(next - 1, expected.size()) << (masterSide ? "master" : "actual");
    }
  }
}

}  // namespace
