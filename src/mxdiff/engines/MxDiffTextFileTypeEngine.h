#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/engines/MxDiffCleansedTextComparison.h"
#include "mxdiff/engines/MxDiffCleansingRuleHolder.h"

/// Base of the engines whose outputs are compared as text after cleansing:
/// carriage returns are removed, then the engine's patterns are applied in
/// order to master and actual alike, and the two texts compared byte by byte.
/// Concrete engines add their patterns in their constructors.
class MXDIFF_API MxDiffTextFileTypeEngine : public MxDiffFileEngine, public MxDiffCleansingRuleHolder {
 public:
  /// `subFolder` may be null.
  explicit MxDiffTextFileTypeEngine(const char* subFolder);
  ~MxDiffTextFileTypeEngine() override;

  /// Compares the master file with `actualStream`'s whole text when it is not
  /// null, else with the file `actualFile`.
  std::unique_ptr<MxDiffResult> performDiff(const std::string& masterFile, const std::string& actualFile,
                                            std::stringstream* actualStream) override;
  // Cleansing rules (MxDiffCleansingRuleHolder)
  void addRule(std::unique_ptr<const MxDiffNormalizationPattern> rule) override;
  void addCatalogueRule(MxDiffNormalizationPatterns::MxNormalizationPatternsEnum id) override;
  const MxDiffNormalizationPatternList& getCleansingPatterns() const override {
    return m_comparison.getPatterns();
  }

 protected:
  /// Appends `pattern` (not null, not owned) to the patterns applied in order.
  void addCleansingPattern(const MxDiffNormalizationPattern* pattern);
  /// Appends every pattern of `patterns`, in order.
  void addCleansingPatterns(const MxDiffNormalizationPatternList& patterns);

 private:
  MxDiffCleansedTextComparison m_comparison;
};
