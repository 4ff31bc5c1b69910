#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatternsHolder.h"
#include "mxdiff/mxdiff_export.h"

class MxDiffResult;

/// The text comparison of every engine that cleanses: carriage returns are
/// removed, then the patterns are applied in order to master and actual alike,
/// and the two texts compared byte by byte. Holds the shared catalogue for as
/// long as it lives, so catalogue patterns may be added.
class MXDIFF_API MxDiffCleansedTextComparison {
 public:
  MxDiffCleansedTextComparison();
  ~MxDiffCleansedTextComparison();

  /// Appends `pattern` (not null, not owned) to the patterns applied in order.
  void addPattern(const MxDiffNormalizationPattern* pattern) { m_patterns.push_back(pattern); }
  /// Appends `pattern` (not null), which the comparison owns from now on.
  void addOwnedPattern(std::unique_ptr<const MxDiffNormalizationPattern> pattern);
  const MxDiffNormalizationPatternList& getPatterns() const { return m_patterns; }

  /// Compares the master file with the whole text of `actualStream`, NUL bytes
  /// included, when it is not null, else with the file `actualFile`. A rule
  /// that its limits stop gives MxDiffResultFailError naming the rule.
  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) const;

 private:
  MxDiffNormalizationPatternsHolder m_catalogueHolder;
  MxDiffNormalizationPatternList m_patterns;
  std::vector<std::unique_ptr<const MxDiffNormalizationPattern>> m_ownedPatterns;
};
