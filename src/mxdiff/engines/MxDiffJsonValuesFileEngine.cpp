/*
 * Plugs a JSON value comparison into the document engine. The constructor moves the settings into
 * the comparison the engine owns. compareDocuments is called by the base's compare with both
 * files' bytes; it passes them straight to that comparison and returns its verdict unchanged.
 */
#include "mxdiff/engines/MxDiffJsonValuesFileEngine.h"

#include <utility>

MxDiffJsonValuesFileEngine::MxDiffJsonValuesFileEngine(const char* subFolder,
                                                       const MxDiffEngineDefinition& definition,
                                                       MxDiffJsonSettings settings)
    : MxDiffDocumentFileEngine(subFolder, definition), m_comparison(std::move(settings)) {}

MxDiffJsonValuesFileEngine::~MxDiffJsonValuesFileEngine() = default;

MxDiffComparisonVerdict MxDiffJsonValuesFileEngine::compareDocuments(const char* master,
                                                                     std::size_t masterLength,
                                                                     const char* actual,
                                                                     std::size_t actualLength) const {
  return m_comparison.compare(master, masterLength, actual, actualLength);
}
