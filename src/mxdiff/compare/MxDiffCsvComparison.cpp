/*
 * Compares two CSV texts cell by cell. Both are parsed into MxDiffCsvTable; comparedColumns then
 * marks the master's columns that count, and compare walks the rows both tables share, feeding
 * each difference into Differences, which keeps only the first message and a count. Cells whose
 * bytes differ may still be equal when both are whole numbers within the significant digits of
 * MxDiffFloatComparison. The verdict is Unreadable for a text that does not parse, otherwise Equal
 * or Different.
 */
#include "mxdiff/compare/MxDiffCsvComparison.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

#include "mxdiff/detail/MxDiffCsvTable.h"
#include "mxdiff/platform/KELAssert.h"

namespace {

/// Longest cell text shown in a difference; longer ones are cut short with "...".
constexpr std::size_t kMostShown = 80;

// The cast keeps bytes above 127 out of std::isdigit as negative values, which it does not accept.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Length of the run of digits starting at `at`; 0 when `at` is at the end or on a non-digit.
std::size_t digitsFrom(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - at;
}

/// The value of `cell` when the whole cell is a number, else nothing.
std::optional<double> numberIn(std::string_view cell) {
  // Validates the shape first. "-1.5e3": sign, whole 1, fraction 1, exponent digits 1, at == 6 ==
  // size, so it is parsed. "1e" has no exponent digits and "1.5x" stops short of the end, so both
  // are no number.
  std::size_t at = 0;
  if (at < cell.size() && (cell[at] == '+' || cell[at] == '-')) ++at;
  const std::size_t whole = digitsFrom(cell, at);
  at += whole;
  std::size_t fraction = 0;
  if (at < cell.size() && cell[at] == '.') {
    fraction = digitsFrom(cell, at + 1);
    at += 1 + fraction;
  }
  // A lone sign or point, or an empty cell, has no digits.
  if (whole + fraction == 0) return std::nullopt;
  if (at < cell.size() && (cell[at] == 'e' || cell[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < cell.size() && (cell[exponent] == '+' || cell[exponent] == '-')) ++exponent;
    const std::size_t digits = digitsFrom(cell, exponent);
    if (digits == 0) return std::nullopt;
    at = exponent + digits;
  }
  if (at != cell.size()) return std::nullopt;
  // std::from_chars accepts a leading '-' but not '+', so the '+' is dropped; front() is safe
  // because a digit was found.
  const std::string_view number = cell.front() == '+' ? cell.substr(1) : cell;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A value out of the range of double, such as "1e999", reports an error, so such a cell is equal
  // only byte for byte.
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

/// A cell as a difference shows it: on one line, cut short, "(empty)" when empty.
std::string shown(std::string_view cell) {
  if (cell.empty()) return "(empty)";
  std::string text;
  // The cut counts bytes of the cell, before "\n" and "\r" are written as two characters each.
  for (const char c : cell.substr(0, kMostShown)) {
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else {
      text += c;
    }
  }
  if (cell.size() > kMostShown) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0xC0) text.pop_back();
    text += "...";
  }
  return text;
}

/// Counts the differences and keeps the first.
class Differences {
 public:
  void add(const std::string& what) {
    // Only the first call stores its text; later ones only count.
    if (m_count++ == 0) m_first = what;
  }
  MxDiffComparisonVerdict verdict() const {
    if (m_count == 0) return MxDiffComparisonVerdict::equal();
    if (m_count == 1) return MxDiffComparisonVerdict::different(m_first);
    // Three differences give "first (and 2 more differences)", two give "first (and 1 more
    // difference)".
    return MxDiffComparisonVerdict::different(m_first + " (and " + std::to_string(m_count - 1) +
                                              " more difference" + (m_count > 2 ? "s)" : ")"));
  }

 private:
  std::size_t m_count = 0;
  std::string m_first;
};

}  // namespace

MxDiffCsvComparison::MxDiffCsvComparison(MxDiffCsvSettings settings)
    : m_settings(std::move(settings)), m_numbers(m_settings.significantDigits) {
  // Names are looked up in the master's first row, which exists as a header only with `header`.
  KEL_ASSERT_NAMED(m_settings.header || m_settings.ignoredColumnNames.empty(),
                   "columns can be ignored by name only with a header");
  for (const std::size_t number : m_settings.ignoredColumnNumbers)
    KEL_ASSERT_NAMED(number > 0, "columns are numbered from 1");
}

std::vector<bool> MxDiffCsvComparison::comparedColumns(const MxDiffCsvTable& master) const {
  std::size_t widest = 0;
  // The widest row sets the size, so every column compare visits (below both widths) has an entry.
  for (std::size_t row = 0; row < master.rows(); ++row) widest = std::max(widest, master.width(row));
  std::vector<bool> compared(widest, true);
  for (const std::size_t number : m_settings.ignoredColumnNumbers) {
    // A number beyond the widest row matches no column and is passed over.
    if (number <= widest) compared[number - 1] = false;
  }
  if (m_settings.header && master.rows() > 0) {
    // Every header cell with a listed name is left out, so two columns sharing an ignored name are
    // both skipped.
    for (std::size_t column = 0; column < master.width(0); ++column) {
      const std::string_view name = master.cell(0, column);
      const auto& names = m_settings.ignoredColumnNames;
      if (std::find(names.begin(), names.end(), name) != names.end()) compared[column] = false;
    }
  }
  return compared;
}

bool MxDiffCsvComparison::sameCell(std::string_view master, std::string_view actual) const {
  // Equal bytes end the test at once; otherwise the actual cell is parsed only when the master
  // cell is a number, so "1.0" vs "1.00" goes on to the value test and "a" vs "b" does not.
  if (master == actual) return true;
  const std::optional<double> masterValue = numberIn(master);
  if (!masterValue) return false;
  const std::optional<double> actualValue = numberIn(actual);
  return actualValue && m_numbers.valuesEqual(*masterValue, *actualValue);
}

MxDiffComparisonVerdict MxDiffCsvComparison::compare(const char* master, std::size_t masterLength,
                                                     const char* actual, std::size_t actualLength) const {
  MxDiffCsvTable masterTable;
  MxDiffCsvTable actualTable;
  // The master is read first, so when both texts fail, only the master's error is reported.
  std::string why = masterTable.read(master, masterLength);
  if (!why.empty()) return MxDiffComparisonVerdict::unreadable("the master is not CSV: " + why);
  why = actualTable.read(actual, actualLength);
  if (!why.empty()) return MxDiffComparisonVerdict::unreadable("the actual output is not CSV: " + why);

  const std::vector<bool> compared = comparedColumns(masterTable);
  // With a header, a column is named by the master's header cell as well as by number, as in
  // "column \"Revenue\" (2)"; columns beyond the header row are named by number only.
  auto columnName = [&](std::size_t column) {
    const bool named = m_settings.header && masterTable.rows() > 0 && column < masterTable.width(0);
    return named
               ? "column \"" + shown(masterTable.cell(0, column)) + "\" (" + std::to_string(column + 1) + ")"
               : "column " + std::to_string(column + 1);
  };
  Differences differences;
  // Rows beyond the shorter table are not compared cell by cell; they count as one difference
  // after the loop.
  const std::size_t rows = std::min(masterTable.rows(), actualTable.rows());
  for (std::size_t row = 0; row < rows; ++row) {
    const std::string rowName = "row " + std::to_string(row + 1);
    const std::size_t masterWidth = masterTable.width(row);
    const std::size_t actualWidth = actualTable.width(row);
    // A width mismatch is counted, and the cells both rows have are still compared.
    if (masterWidth != actualWidth) {
      differences.add(rowName + " has " + std::to_string(masterWidth) + " cells in the master, " +
                      std::to_string(actualWidth) + " in the actual output");
    }
    for (std::size_t column = 0; column < std::min(masterWidth, actualWidth); ++column) {
      // The header row is compared like any other; it is row 1.
      if (!compared[column]) continue;
      const std::string_view masterCell = masterTable.cell(row, column);
      const std::string_view actualCell = actualTable.cell(row, column);
      if (!sameCell(masterCell, actualCell))
        differences.add(rowName + ", " + columnName(column) + ": " + shown(masterCell) + " vs " +
                        shown(actualCell));
    }
  }
  // With master 5 rows and actual 3: "the master has 5 rows, the actual output 3: row 4 is only in
  // the master".
  if (masterTable.rows() != actualTable.rows()) {
    const bool masterLonger = masterTable.rows() > actualTable.rows();
    differences.add("the master has " + std::to_string(masterTable.rows()) + " rows, the actual output " +
                    std::to_string(actualTable.rows()) + ": row " + std::to_string(rows + 1) +
                    " is only in the " + (masterLonger ? "master" : "actual output"));
  }
  return differences.verdict();
}
