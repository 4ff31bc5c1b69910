/*
 * Passes each pair of whole documents to a pixel comparison built once from the settings in the
 * constructor, so settings the comparison refuses fail when the engine is made rather than at the
 * first pair.
 */
#include "mxdiff/engines/MxDiffPixelsFileEngine.h"

MxDiffPixelsFileEngine::MxDiffPixelsFileEngine(const char* subFolder,
                                               const MxDiffEngineDefinition& definition,
                                               MxDiffPixelSettings settings)
    : MxDiffDocumentFileEngine(subFolder, definition), m_comparison(settings) {}

MxDiffPixelsFileEngine::~MxDiffPixelsFileEngine() = default;

MxDiffComparisonVerdict MxDiffPixelsFileEngine::compareDocuments(const char* master, std::size_t masterLength,
                                                                 const char* actual,
                                                                 std::size_t actualLength) const {
  // The verdict is returned exactly as the comparison gives it; the engine adds no judgement of
  // its own.
  return m_comparison.compare(master, masterLength, actual, actualLength);
}
