/*
 * Table-driven tests of MxDiffCsvComparison. Each CsvCase pairs a master text and an actual CSV
 * text with settings, and one loop checks that compare returns both the expected verdict kind and
 * the exact reason text. withHeader and digits build the two kinds of settings the cases use. A
 * second test expects the constructor to throw KELAssertError when it is asked to ignore a column
 * it cannot resolve: a name with no header to look it up in, or column number 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"

namespace {

using Kind = MxDiffComparisonVerdict::Kind;

// Turns on header so that the first row names the columns, and the reason then quotes them, as in
// column "Revenue" (2). Ignored columns can be given by name, by number, or both.
MxDiffCsvSettings withHeader(std::vector<std::string> ignoredNames = {},
                             std::vector<std::size_t> ignoredNumbers = {}) {
  MxDiffCsvSettings settings;
  settings.header = true;
  settings.ignoredColumnNames = std::move(ignoredNames);
  settings.ignoredColumnNumbers = std::move(ignoredNumbers);
  return settings;
}

// Sets only significantDigits. With 3, the cases below expect 1523.4 and 1524.3 to count as equal,
// while 1523.4 and 1524.9 differ.
MxDiffCsvSettings digits(int significant) {
  MxDiffCsvSettings settings;
  settings.significantDigits = significant;
  return settings;
}

struct CsvCase {
  const char* name;
  std::string master;
  std::string actual;
  MxDiffCsvSettings settings;
  Kind kind;
  std::string reason;
};

// The quoted "773,150" keeps its comma inside one cell, so each row still has three cells. Printed
// is the column that the ignore cases change.
const char* const kSales = "Region,Revenue,Printed\nNorth,\"773,150\",2024-05-01\nSouth,12.5,2024-05-01\n";

// The expected reasons count rows and columns from 1, header row included. They write an empty
// cell as (empty) and an embedded line break as \n, and spell out only the first difference,
// followed by a count of any further ones.
std::vector<CsvCase> csvCases() {
  return {
      {"same text", kSales, kSales, withHeader(), Kind::Equal, ""},
      {"other line ends and quoting of one text", "a,b\r\nc,d\r\n", "\"a\",b\nc,\"d\"", {}, Kind::Equal, ""},
      {"a cell changed, named by the header", kSales,
       "Region,Revenue,Printed\nNorth,\"773,510\",2024-05-01\nSouth,12.5,2024-05-01\n", withHeader(),
       Kind::Different, "row 2, column \"Revenue\" (2): 773,150 vs 773,510"},
      {"a cell changed, without header",
       "a,b\nc,d\n",
       "a,b\nc,e\n",
       {},
       Kind::Different,
       "row 2, column 2: d vs e"},
      {"blanks belong to the cell", "a,b\n", "a, b\n", {}, Kind::Different, "row 1, column 2: b vs  b"},
      {"an ignored column by name", kSales,
       "Region,Revenue,Printed\nNorth,\"773,150\",2025-01-01\nSouth,12.5,2025-01-02\n",
       withHeader({"Printed"}), Kind::Equal, ""},
      {"an ignored column by number", "a,1\nb,2\n", "a,7\nb,8\n", withHeader({}, {2}), Kind::Equal, ""},
      {"the other columns stay compared", kSales,
       "Region,Revenue,Printed\nWest,\"773,150\",2025-01-01\nSouth,12.5,2024-05-01\n",
       withHeader({"Printed"}), Kind::Different, "row 2, column \"Region\" (1): North vs West"},
      {"numbers within 3 significant digits", "x\n1523.4\n", "x\n1524.3\n", digits(3), Kind::Equal, ""},
      {"numbers beyond 3 significant digits", "x\n1523.4\n", "x\n1524.9\n", digits(3), Kind::Different,
       "row 2, column 1: 1523.4 vs 1524.9"},
      {"numbers written differently", "12.50,+3,1e3\n", "12.5,3,1000\n", {}, Kind::Equal, ""},
      {"text that only starts with a number",
       "12 units\n",
       "12.0 units\n",
       {},
       Kind::Different,
       "row 1, column 1: 12 units vs 12.0 units"},
      {"an empty cell", "a,b\n", "a,\n", {}, Kind::Different, "row 1, column 2: b vs (empty)"},
      {"a line break inside a quoted cell",
       "\"a\nb\"\n",
       "\"a\nc\"\n",
       {},
       Kind::Different,
       "row 1, column 1: a\\nb vs a\\nc"},
      {"rows of unequal width",
       "a,b\nc,d\n",
       "a,b\nc,d,e\n",
       {},
       Kind::Different,
       "row 2 has 2 cells in the master, 3 in the actual output"},
      {"a row more in the actual",
       "a\nb\n",
       "a\nb\nc\n",
       {},
       Kind::Different,
       "the master has 2 rows, the actual output 3: row 3 is only in the actual output"},
      {"a row fewer, and a cell changed before it",
       "a\nb\nc\n",
       "a\nx\n",
       {},
       Kind::Different,
       "row 2, column 1: b vs x (and 1 more difference)"},
      {"blank lines hold no row", "a\n\n\nb\n", "a\nb\n", {}, Kind::Equal, ""},
      {"unclosed quote at the end",
       "a\n",
       "a\n\"b,c\n",
       {},
       Kind::Unreadable,
       "the actual output is not CSV: line 3: a quoted cell is not closed at the end"},
      {"a quote inside an unquoted cell",
       "a\nb\"c\n",
       "a\n",
       {},
       Kind::Unreadable,
       "the master is not CSV: line 2: a quote inside an unquoted cell, or text after a closing quote"},
      {"both empty", "", "", {}, Kind::Equal, ""},
  };
}

TEST(CsvComparisonTest, EachCaseGivesItsVerdictAndReason) {
  for (const CsvCase& row : csvCases()) {
    // Puts the case name into any failure message so that a failing row can be told apart from the
    // others.
    SCOPED_TRACE(row.name);
    const MxDiffComparisonVerdict verdict =
        MxDiffCsvComparison(row.settings)
            .compare(row.master.data(), row.master.size(), row.actual.data(), row.actual.size());
    EXPECT_EQ(verdict.kind, row.kind);
    // The reason is compared exactly, so any change in the wording of a reason makes this test
    // fail.
    EXPECT_EQ(verdict.reason, row.reason);
  }
}

TEST(CsvComparisonTest, RefusesColumnsItCannotName) {
  MxDiffCsvSettings byNameWithoutHeader;
  byNameWithoutHeader.ignoredColumnNames = {"Printed"};
  EXPECT_THROW(MxDiffCsvComparison{byNameWithoutHeader}, KELAssertError);
  // Column numbers count from 1, so 0 is refused in the same way as a name given without a header.
  EXPECT_THROW(MxDiffCsvComparison{withHeader({}, {0})}, KELAssertError);
}

}  // namespace
