#include "mxdiff/engines/MxDiffCleansedTextComparison.h"

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/engine/MxDiffResult.h"

MxDiffCleansedTextComparison::MxDiffCleansedTextComparison() = default;

MxDiffCleansedTextComparison::~MxDiffCleansedTextComparison() = default;

std::unique_ptr<MxDiffResult> MxDiffCleansedTextComparison::compare(const std::string& masterFile,
                                                                    const std::string& actualFile,
                                                                    std::stringstream* actualStream) const {
  const std::string actualText = actualStream ? actualStream->str() : std::string();
  return MxDiffLib::textFileComparison(masterFile, actualFile, m_patterns, false,
                                       actualStream ? actualText.c_str() : nullptr, actualText.size());
}
