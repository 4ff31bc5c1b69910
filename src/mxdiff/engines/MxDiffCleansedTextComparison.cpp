/*
 * Keeps an ordered pattern list, some entries borrowed and some owned, and runs MxDiffLib's text
 * comparison over it. A rule that its limits stop is turned into an error result for that pair
 * only.
 */
#include "mxdiff/engines/MxDiffCleansedTextComparison.h"

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/platform/KELAssert.h"

MxDiffCleansedTextComparison::MxDiffCleansedTextComparison() = default;

MxDiffCleansedTextComparison::~MxDiffCleansedTextComparison() = default;

void MxDiffCleansedTextComparison::addOwnedPattern(
    std::unique_ptr<const MxDiffNormalizationPattern> pattern) {
  KEL_ASSERT(pattern);
  // get() must be taken before the move, because after std::move the local pointer is empty. The
  // stored raw pointer stays valid because moving the unique_ptr does not move the pattern itself.
  m_patterns.push_back(pattern.get());
  m_ownedPatterns.push_back(std::move(pattern));
}

std::unique_ptr<MxDiffResult> MxDiffCleansedTextComparison::compare(const std::string& masterFile,
                                                                    const std::string& actualFile,
                                                                    std::stringstream* actualStream) const {
  // Copies the stream's whole buffer once. The size is passed separately, so embedded NUL bytes
  // still take part in the comparison.
  const std::string actualText = actualStream ? actualStream->str() : std::string();
  try {
    return MxDiffLib::textFileComparison(masterFile, actualFile, m_patterns, false,
                                         actualStream ? actualText.c_str() : nullptr, actualText.size());
  } catch (const MxDiffRuleStoppedError& stopped) {
    // Nothing is known of this pair; the engine's other pairs are compared as usual.
    return std::make_unique<MxDiffResultFailError>(masterFile, actualFile, stopped.getMessage());
  }
}
