/*
 * Compares VMD figure files within tolerances. The constructors choose the definition row, the vmd
 * row by default. compare lets compareTextPair supply the master and actual texts, then hands them
 * with their lengths to MxDiffLib::vmdCompare, together with the engine's current tolerances.
 */
#include "mxdiff/engines/MxDiffVmdFileEngine.h"

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/detail/MxDiffTextPair.h"
#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffVmdFileEngine::MxDiffVmdFileEngine(const char* subFolder)
    : MxDiffDefinedFileEngine(subFolder, MxDiffEngineDefinitions::vmd) {}

MxDiffVmdFileEngine::MxDiffVmdFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition)
    : MxDiffDefinedFileEngine(subFolder, definition) {}

MxDiffVmdFileEngine::~MxDiffVmdFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffVmdFileEngine::compare(const std::string& masterFile,
                                                           const std::string& actualFile,
                                                           std::stringstream* actualStream) {
  return compareTextPair(
      masterFile, actualFile, actualStream,
      [&](const char* master, std::size_t masterLength, const char* actual, std::size_t actualLength) {
        // The tolerances are read only when compare runs, so setTolerances must be called before
        // the comparison for the new values to apply.
        return MxDiffLib::vmdCompare(masterFile, actualFile, master, masterLength, actual, actualLength,
                                     m_tolerances);
      });
}
