#include "mxdiff/engines/MxDiffNumbersFileEngine.h"

#include <sstream>

#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/detail/MxDiffTextPair.h"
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
  MxDiffFloatComparison comparison(m_significantDigits);
  return compareTextPair(masterFile, actualFile, actualStream,
                         [&](const char* master, std::size_t, const char* actual, std::size_t) {
                           return comparison.performStringDiff(masterFile, actualFile, master, actual);
                         });
}
