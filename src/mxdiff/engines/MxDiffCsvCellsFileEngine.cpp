/*
 * Joins a document engine to an MxDiffCsvComparison. compareDocuments receives master and actual
 * as pointer and length pairs and returns the comparison's verdict unchanged.
 */
#include "mxdiff/engines/MxDiffCsvCellsFileEngine.h"

#include <utility>

MxDiffCsvCellsFileEngine::MxDiffCsvCellsFileEngine(const char* subFolder,
                                                   const MxDiffEngineDefinition& definition,
                                                   MxDiffCsvSettings settings)
    : MxDiffDocumentFileEngine(subFolder, definition), m_comparison(std::move(settings)) {}

MxDiffCsvCellsFileEngine::~MxDiffCsvCellsFileEngine() = default;

MxDiffComparisonVerdict MxDiffCsvCellsFileEngine::compareDocuments(const char* master,
                                                                   std::size_t masterLength,
                                                                   const char* actual,
                                                                   std::size_t actualLength) const {
  return m_comparison.compare(master, masterLength, actual, actualLength);
}
