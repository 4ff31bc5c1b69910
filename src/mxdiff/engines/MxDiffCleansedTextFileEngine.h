#pragma once

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/engines/MxDiffCleansedTextComparison.h"
#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

/// Outputs compared as cleansed text (carriage returns removed, then the
/// row's patterns applied in order), by engines outside the text engine family.
class MXDIFF_API MxDiffCleansedTextFileEngine : public MxDiffDefinedFileEngine {
 public:
  ~MxDiffCleansedTextFileEngine() override;

 protected:
  MxDiffCleansedTextFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);

  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;
  const MxDiffNormalizationPatternList& getCleansingPatterns() const { return m_comparison.getPatterns(); }

 private:
  MxDiffCleansedTextComparison m_comparison;
};
