#pragma once

#include "mxdiff/compare/MxDiffPixelComparison.h"
#include "mxdiff/engines/MxDiffDocumentFileEngine.h"

/// PNG pictures compared pixel by pixel (MxDiffPixelComparison), for formats whose
/// pictures may be encoded anew without a change that shows.
/// Built from a row of the engine table, a built-in one or the caller's
/// (MxDiffOwnedEngineDefinition), and the comparison's settings.
class MXDIFF_API MxDiffPixelsFileEngine : public MxDiffDocumentFileEngine {
 public:
  /// `subFolder` may be null; `definition` must outlive the engine. Raises
  /// KELAssertError for settings the comparison refuses.
  MxDiffPixelsFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition,
                         MxDiffPixelSettings settings = MxDiffPixelSettings());
  ~MxDiffPixelsFileEngine() override;

  const MxDiffPixelComparison& getComparison() const { return m_comparison; }

 protected:
  MxDiffComparisonVerdict compareDocuments(const char* master, std::size_t masterLength, const char* actual,
                                           std::size_t actualLength) const override;

 private:
  MxDiffPixelComparison m_comparison;
};
