#pragma once

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/engines/MxDiffCleansedTextComparison.h"
#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

/// Outputs compared as cleansed text (carriage returns removed, then the
/// row's patterns applied in order), by engines outside the text engine family.
class MXDIFF_API MxDiffCleansedTextFileEngine : public MxDiffDefinedFileEngine {
 public:
  ~MxDiffCleansedTextFileEngine() override;
  /// Appends a rule of the caller's own, which the engine owns from now on,
  /// to its cleansing rules: it is applied after the rules the engine has,
  /// to master and actual alike. For a rule written by a user, build it with
  /// MxDiffMatchLimits::forUserRules(), so that a search that would backtrack
  /// without end ends the comparison with an error instead. `rule` must not be null.
  void addRule(std::unique_ptr<const MxDiffNormalizationPattern> rule);
  /// Appends the catalogue's rule `id` (MxDiffNormalizationPatterns) to the
  /// cleansing rules, after those the engine has.
  void addCatalogueRule(MxDiffNormalizationPatterns::MxNormalizationPatternsEnum id);

  /// The cleansing rules, in the order they are applied.
  const MxDiffNormalizationPatternList& getCleansingPatterns() const { return m_comparison.getPatterns(); }

 protected:
  MxDiffCleansedTextFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);

  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;

 private:
  MxDiffCleansedTextComparison m_comparison;
};
