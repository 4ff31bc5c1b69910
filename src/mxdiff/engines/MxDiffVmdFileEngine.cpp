#include "mxdiff/engines/MxDiffVmdFileEngine.h"

#include "mxdiff/compare/MxDiffLib.h"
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
  std::unique_ptr<char[]> masterText;
  std::size_t masterLength = 0;
  if (std::unique_ptr<MxDiffResult> unread =
          MxDiffLib::readTextFile(masterFile, actualFile, masterFile, masterText, masterLength)) {
    return unread;
  }
  // With the output in memory only the master file counts.
  if (actualStream) {
    const std::string actualText = actualStream->str();
    return MxDiffLib::vmdCompare(masterFile, actualFile, masterText.get(), masterLength, actualText.data(),
                                 actualText.size(), m_tolerances);
  }
  std::unique_ptr<char[]> actualText;
  std::size_t actualLength = 0;
  if (std::unique_ptr<MxDiffResult> unread =
          MxDiffLib::readTextFile(masterFile, actualFile, actualFile, actualText, actualLength)) {
    return unread;
  }
  return MxDiffLib::vmdCompare(masterFile, actualFile, masterText.get(), masterLength, actualText.get(),
                               actualLength, m_tolerances);
}
