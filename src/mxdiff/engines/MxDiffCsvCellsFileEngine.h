#pragma once

#include "mxdiff/compare/MxDiffCsvComparison.h"
#include "mxdiff/engines/MxDiffDocumentFileEngine.h"

/// CSV files compared cell by cell (MxDiffCsvComparison), optionally with a
/// header that names the columns, some of which may be left out.
/// Built from a row of the engine table, a built-in one or the caller's
/// (MxDiffOwnedEngineDefinition), and the comparison's settings.
class MXDIFF_API MxDiffCsvCellsFileEngine : public MxDiffDocumentFileEngine {
 public:
  /// `subFolder` may be null; `definition` must outlive the engine. Raises
  /// KELAssertError for settings the comparison refuses.
  MxDiffCsvCellsFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition,
                           MxDiffCsvSettings settings = MxDiffCsvSettings());
  ~MxDiffCsvCellsFileEngine() override;

  const MxDiffCsvComparison& getComparison() const { return m_comparison; }

 protected:
  MxDiffComparisonVerdict compareDocuments(const char* master, std::size_t masterLength, const char* actual,
                                           std::size_t actualLength) const override;

 private:
  MxDiffCsvComparison m_comparison;
};
