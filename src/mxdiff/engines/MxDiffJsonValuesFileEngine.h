#pragma once

#include "mxdiff/compare/MxDiffJsonComparison.h"
#include "mxdiff/engines/MxDiffDocumentFileEngine.h"

/// JSON documents compared as values (MxDiffJsonComparison): key order and
/// layout play no part, numbers compare within a tolerance, redactions apply.
/// Built from a row of the engine table, a built-in one or the caller's
/// (MxDiffOwnedEngineDefinition), and the comparison's settings.
class MXDIFF_API MxDiffJsonValuesFileEngine : public MxDiffDocumentFileEngine {
 public:
  /// `subFolder` may be null; `definition` must outlive the engine. Raises
  /// KELAssertError for settings the comparison refuses.
  MxDiffJsonValuesFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition,
                             MxDiffJsonSettings settings = MxDiffJsonSettings());
  ~MxDiffJsonValuesFileEngine() override;

  const MxDiffJsonComparison& getComparison() const { return m_comparison; }

 protected:
  MxDiffComparisonVerdict compareDocuments(const char* master, std::size_t masterLength, const char* actual,
                                           std::size_t actualLength) const override;

 private:
  MxDiffJsonComparison m_comparison;
};
