#include "mxdiff/engines/MxDiffNumbersFileEngine.h"

#include <sstream>

#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/engine/MxDiffResult.h"

MxDiffNumbersFileEngine::MxDiffNumbersFileEngine(const char* subFolder,
                                                 const MxDiffEngineDefinition& definition,
                                                 int significantDigits)
    : MxDiffDefinedFileEngine(subFolder, definition), m_significantDigits(significantDigits) {
  MxDiffFloatComparison{significantDigits};  // checks the range now rather than at the first comparison
}

MxDiffNumbersFileEngine::~MxDiffNumbersFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffNumbersFileEngine::compare(const std::string& masterFile,
                                                               const std::string& actualFile,
                                                               std::stringstream* actualStream) {
  std::unique_ptr<char[]> masterText;
  std::size_t masterLength = 0;
  if (std::unique_ptr<MxDiffResult> unread =
          MxDiffLib::readTextFile(masterFile, actualFile, masterFile, masterText, masterLength)) {
    return unread;
  }
  MxDiffFloatComparison comparison(m_significantDigits);
  if (actualStream) {
    const std::string actualText = actualStream->str();
    return comparison.performStringDiff(masterFile, actualFile, masterText.get(), actualText.c_str());
  }
  std::unique_ptr<char[]> actualText;
  std::size_t actualLength = 0;
  if (std::unique_ptr<MxDiffResult> unread =
          MxDiffLib::readTextFile(masterFile, actualFile, actualFile, actualText, actualLength)) {
    return unread;
  }
  return comparison.performStringDiff(masterFile, actualFile, masterText.get(), actualText.get());
}
