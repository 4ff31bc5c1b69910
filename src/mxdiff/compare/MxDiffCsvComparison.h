#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "mxdiff/compare/MxDiffComparisonVerdict.h"
#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/mxdiff_export.h"

class MxDiffCsvTable;

/// How two CSV files are compared.
struct MXDIFF_API MxDiffCsvSettings {
  /// Whether the first record names the columns; a difference then names its column.
  bool header = false;
  /// Columns left out, by their name in the master's header (only with header).
  std::vector<std::string> ignoredColumnNames;
  /// Columns left out, by their number from 1.
  std::vector<std::size_t> ignoredColumnNumbers;
  /// Two cells that both hold a number are equal within this many significant
  /// digits of the master's value (see MxDiffFloatComparison).
  int significantDigits = MxDiffFloatComparison::kDefaultSignificantDigits;
};

/// Compares two CSV files (RFC 4180, parsed by libcsv) cell by cell: two cells
/// are equal when their bytes are, or when both are numbers (an optional sign,
/// digits with an optional decimal point, an optional exponent; nothing else)
/// within the significant digits. Rows are counted from 1, the header row
/// included, columns from 1. A difference names the first differing cell:
///   row 3, column "Revenue" (2): 773,150 vs 773,510
/// or the first row whose number of cells differs, or the row that only one
/// file has, followed by " (and N more differences)" when there are more.
class MXDIFF_API MxDiffCsvComparison {
 public:
  /// Raises KELAssertError for significant digits out of MxDiffFloatComparison's
  /// range, for a column number 0 and for column names without a header.
  explicit MxDiffCsvComparison(MxDiffCsvSettings settings = MxDiffCsvSettings());

  const MxDiffCsvSettings& getSettings() const { return m_settings; }

  /// Compares the CSV texts `master` and `actual`; a text that is not CSV (an
  /// unclosed quote, a quote inside an unquoted cell) is Unreadable, with its
  /// line. Never throws for bad input.
  MxDiffComparisonVerdict compare(const char* master, std::size_t masterLength, const char* actual,
                                  std::size_t actualLength) const;

 private:
  /// For each column of the master's widest row, whether it is compared.
  std::vector<bool> comparedColumns(const MxDiffCsvTable& master) const;
  bool sameCell(std::string_view master, std::string_view actual) const;

  MxDiffCsvSettings m_settings;
  MxDiffFloatComparison m_numbers;
};
