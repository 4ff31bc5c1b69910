#pragma once

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/engines/MxDiffCleansedTextComparison.h"
#include "mxdiff/engines/MxDiffCleansingRuleHolder.h"
#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

/// Outputs compared as cleansed text (carriage returns removed, then the
/// row's patterns applied in order), by engines outside the text engine family.
class MXDIFF_API MxDiffCleansedTextFileEngine : public MxDiffDefinedFileEngine,
                                                public MxDiffCleansingRuleHolder {
 public:
  ~MxDiffCleansedTextFileEngine() override;
  // Cleansing rules (MxDiffCleansingRuleHolder)
  void addRule(std::unique_ptr<const MxDiffNormalizationPattern> rule) override;
  void addCatalogueRule(MxDiffNormalizationPatterns::MxNormalizationPatternsEnum id) override;
  const MxDiffNormalizationPatternList& getCleansingPatterns() const override {
    return m_comparison.getPatterns();
  }

 protected:
  MxDiffCleansedTextFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);

  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;

 private:
  MxDiffCleansedTextComparison m_comparison;
};
