/*
 * Reads a CSV text into flat storage, with libcsv in strict mode. libcsv calls endCell and endRow
 * as it parses. These append each cell's bytes to m_cells and record running totals: m_cellEnds
 * holds where each cell ends, and m_rowEnds holds how many cells the rows up to each one hold.
 * width and cell work out a row's cells from these totals, so they mean something only after read.
 */
#include "mxdiff/detail/MxDiffCsvTable.h"

#include <csv.h>

#include <algorithm>
#include <memory>

namespace {

struct ParserDeleter {
  // csv_free releases the parser's buffers; the struct itself was allocated with new, so it is
  // deleted as well.
  void operator()(csv_parser* parser) const {
    csv_free(parser);
    delete parser;
  }
};

/// Blanks belong to the cell: RFC 4180 keeps them, where libcsv would trim them.
int noSpace(unsigned char) { return 0; }

/// The line (from 1) of byte `offset` of `text`.
std::size_t lineAt(const char* text, std::size_t offset) {
  return 1 + static_cast<std::size_t>(std::count(text, text + offset, '\n'));
}

}  // namespace

void MxDiffCsvTable::endCell(void* cell, std::size_t length, void* table) {
  auto& self = *static_cast<MxDiffCsvTable*>(table);
  // A null cell adds no bytes but still ends a cell, one of length zero.
  if (cell) self.m_cells.append(static_cast<const char*>(cell), length);
  self.m_cellEnds.push_back(self.m_cells.size());
}

void MxDiffCsvTable::endRow(int, void* table) {
  auto& self = *static_cast<MxDiffCsvTable*>(table);
  self.m_rowEnds.push_back(self.m_cellEnds.size());
}

std::string MxDiffCsvTable::read(const char* text, std::size_t length) {
  // Cleared first, so a table read again holds only the new text, and holds only part of it when
  // reading fails.
  m_cells.clear();
  m_cellEnds.clear();
  m_rowEnds.clear();
  const std::unique_ptr<csv_parser, ParserDeleter> parser(new csv_parser);
  // CSV_STRICT_FINI makes csv_fini report a quote left open at the end instead of accepting it.
  if (csv_init(parser.get(), CSV_STRICT | CSV_STRICT_FINI) != 0) return "out of memory";
  csv_set_space_func(parser.get(), noSpace);
  const std::size_t parsedBytes = csv_parse(parser.get(), text, length, endCell, endRow, this);
  // If fewer bytes were parsed than given, libcsv stopped at byte parsedBytes, which places the
  // error.
  if (parsedBytes != length) {
    const int error = csv_error(parser.get());
    if (error != CSV_EPARSE) return csv_strerror(error);
    return "line " + std::to_string(lineAt(text, parsedBytes)) +
           ": a quote inside an unquoted cell, or text after a closing quote";
  }
  // csv_fini ends the last cell and row when the text does not end with a line break.
  if (csv_fini(parser.get(), endCell, endRow, this) != 0)
    return "line " + std::to_string(lineAt(text, length)) + ": a quoted cell is not closed at the end";
  return std::string();
}

std::size_t MxDiffCsvTable::width(std::size_t row) const {
  // With m_rowEnds {3, 5}, row 0 has 3 cells and row 1 has 5 - 3 = 2.
  return m_rowEnds[row] - (row == 0 ? 0 : m_rowEnds[row - 1]);
}

std::string_view MxDiffCsvTable::cell(std::size_t row, std::size_t column) const {
  const std::size_t index = (row == 0 ? 0 : m_rowEnds[row - 1]) + column;
  // With m_cellEnds {2, 2, 7}, cell index 1 is empty, and index 2 spans bytes 2 to 7.
  const std::size_t begin = index == 0 ? 0 : m_cellEnds[index - 1];
  return std::string_view(m_cells).substr(begin, m_cellEnds[index] - begin);
}
