#include "mxdiff/engines/MxDiffVmdFileEngine.h"

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/compare/MxFileHandle.h"
#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffVmdFileEngine::MxDiffVmdFileEngine(const char* subFolder)
    : MxDiffDefinedFileEngine(subFolder, MxDiffEngineDefinitions::vmd) {}

MxDiffVmdFileEngine::~MxDiffVmdFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffVmdFileEngine::compare(const std::string& masterFile,
                                                           const std::string& actualFile,
                                                           std::stringstream* actualStream) {
  MxFileHandle masterHandle(masterFile.c_str(), "rt");
  // With the output in memory only the master file counts.
  MxFileHandle actualHandle(actualStream ? nullptr : actualFile.c_str(), "rt");
  std::unique_ptr<MxDiffResult> missing =
      actualStream ? MxDiffLib::checkOpenFiles(masterFile, actualFile, masterHandle, masterHandle)
                   : MxDiffLib::checkOpenFiles(masterFile, actualFile, masterHandle, actualHandle);
  if (missing) return missing;
  const std::unique_ptr<char[]> masterText = MxDiffLib::slurpFile(masterHandle);
  if (actualStream) {
    const std::string actualText = actualStream->str();
    return MxDiffLib::vmdCompare(masterFile, actualFile, masterText.get(), actualText.c_str());
  }
  const std::unique_ptr<char[]> actualText = MxDiffLib::slurpFile(actualHandle);
  return MxDiffLib::vmdCompare(masterFile, actualFile, masterText.get(), actualText.get());
}
