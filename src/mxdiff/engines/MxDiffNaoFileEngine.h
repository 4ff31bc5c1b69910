#pragma once

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

/// NAO files of the report server, compared as cleansed text.
class MXDIFF_API MxDiffNaoFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffNaoFileEngine(const char* subFolder);
  ~MxDiffNaoFileEngine() override;

  /// Appends the fourteen NAO patterns, in order, to the end of `patterns`
  /// without emptying it. The caller must hold an
  /// MxDiffNormalizationPatternsHolder for as long as it keeps them.
  static void getNormalizationPatterns(MxDiffNormalizationPatternList& patterns);
};
