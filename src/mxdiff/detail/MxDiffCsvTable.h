#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// The records of a CSV text (RFC 4180, read by libcsv in strict mode): every
/// cell's bytes, unquoted, kept in one buffer. Blank lines hold no record.
class MxDiffCsvTable {
 public:
  /// Reads `text`; returns an empty text when it is CSV, else why not, with
  /// the line where reading stopped (a quote inside an unquoted cell, text
  /// after a closing quote, a quoted cell never closed).
  std::string read(const char* text, std::size_t length);

  std::size_t rows() const { return m_rowEnds.size(); }
  /// The number of cells of `row` (from 0).
  std::size_t width(std::size_t row) const;
  /// The bytes of cell `column` (from 0) of `row` (from 0), which has that many.
  std::string_view cell(std::size_t row, std::size_t column) const;

 private:
  static void endCell(void* cell, std::size_t length, void* table);
  static void endRow(int terminator, void* table);

  std::string m_cells;
  std::vector<std::size_t> m_cellEnds;  ///< where each cell ends in m_cells
  std::vector<std::size_t> m_rowEnds;   ///< how many cells the rows up to each hold
};
