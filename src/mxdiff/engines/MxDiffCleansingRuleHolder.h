#pragma once

#include <memory>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/mxdiff_export.h"

/// An engine that compares its outputs as cleansed texts, seen by a caller
/// that reads or extends its cleansing rules without knowing its class. Both
/// text engine bases (MxDiffTextFileTypeEngine, MxDiffCleansedTextFileEngine)
/// implement it.
class MXDIFF_API MxDiffCleansingRuleHolder {
 public:
  virtual ~MxDiffCleansingRuleHolder();

  /// Appends a rule of the caller's own, which the engine owns from now on,
  /// to its cleansing rules: it is applied after the rules the engine has,
  /// to master and actual alike. For a rule written by a user, build it with
  /// MxDiffMatchLimits::forUserRules(), so that a search that would backtrack
  /// without end ends the comparison with an error instead. `rule` must not be null.
  virtual void addRule(std::unique_ptr<const MxDiffNormalizationPattern> rule) = 0;
  /// Appends the catalogue's rule `id` (MxDiffNormalizationPatterns) to the
  /// cleansing rules, after those the engine has.
  virtual void addCatalogueRule(MxDiffNormalizationPatterns::MxNormalizationPatternsEnum id) = 0;
  /// The cleansing rules, in the order they are applied.
  virtual const MxDiffNormalizationPatternList& getCleansingPatterns() const = 0;
};
