#include "mxdiff/engines/MxDiffNumbersFileEngine.h"

#include <sstream>

#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/detail/MxDiffTextPair.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultPass.h"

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
  const MxDiffFloatComparison comparison(m_significantDigits);
  // Numbers beyond the tolerance are a difference in contents like a missing
  // number, so that a new master may be accepted for either.
  return compareTextPair(
      masterFile, actualFile, actualStream,
      [&](const char* master, std::size_t, const char* actual, std::size_t) -> std::unique_ptr<MxDiffResult> {
        const std::string why = comparison.whyDifferent(master, actual);
        if (why.empty()) return std::make_unique<MxDiffResultPass>(masterFile, actualFile);
        return std::make_unique<MxDiffResultFailDiff>(masterFile, actualFile, why);
      });
}
