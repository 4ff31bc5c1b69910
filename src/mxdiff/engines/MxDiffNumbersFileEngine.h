#pragma once

#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

/// Texts compared number by number within a number of significant digits
/// (MxDiffFloatComparison); the text between the numbers plays no part. A
/// failure, whether of a value or of the count of numbers, is a difference in
/// contents whose reason is MxDiffFloatComparison::whyDifferent.
class MXDIFF_API MxDiffNumbersFileEngine : public MxDiffDefinedFileEngine {
 public:
  /// `subFolder` may be null; `definition` must outlive the engine (one the
  /// caller owns: MxDiffOwnedEngineDefinition). `significantDigits`: see
  /// MxDiffFloatComparison; raises KELAssertError when out of its range.
  MxDiffNumbersFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition,
                          int significantDigits);
  ~MxDiffNumbersFileEngine() override;

  int getSignificantDigits() const { return m_significantDigits; }

 protected:
  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;

 private:
  int m_significantDigits;
};
