#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mxdiff/compare/MxDiffVmdFigures.h"
#include "review/TextDiff.h"

namespace mxcli {

/// A place in a file as stored, both counted from 1 (columns in characters).
struct TextPlace {
  std::size_t line = 1;
  std::size_t column = 1;
};

/// Where the first difference lies in master and actual output as stored.
struct FirstDifference {
  TextPlace master;
  TextPlace actual;
};

/// What one rule did to the two texts of a failing pair.
struct RuleEffectRecord {
  std::string rule;     ///< the catalogue's name; empty for a rule without one
  std::string pattern;  ///< its regular expression
  std::size_t masterMatches = 0;
  std::int64_t masterBytesRemoved = 0;
  std::size_t actualMatches = 0;
  std::int64_t actualBytesRemoved = 0;
};

/// How often one rule matched in one pair.
struct RuleMatchCount {
  std::string rule;
  std::string pattern;
  std::uint64_t matches = 0;
};

/// Sizes of the texts of a pair that was normalized, before and after.
struct NormalizedSizes {
  std::size_t masterBytes = 0;
  std::size_t masterRemoved = 0;
  std::size_t actualBytes = 0;
  std::size_t actualRemoved = 0;

  /// Whether normalization removed more than half of either text.
  bool removedMostOfEither() const {
    return 2 * masterRemoved > masterBytes || 2 * actualRemoved > actualBytes;
  }
};

/// What a review of a result shows beyond its kind and paths: for a
/// failure, its diff, the first difference in the files as stored and what
/// each rule did; for any pair that was normalized, the sizes before and
/// after and, when counted, each rule's matches. Texts are the bytes as
/// they came; each report escapes them for its own medium.
struct Review {
  std::optional<FirstDifference> firstDifference;
  std::optional<TextDiff> diff;
  bool diffOfNormalizedTexts = false;
  std::vector<RuleEffectRecord> rules;
  /// Of a failed VMD comparison: the compared figures against their tolerances.
  std::vector<MxDiffVmdFigure> figures;
  std::optional<NormalizedSizes> sizes;
  std::vector<RuleMatchCount> ruleMatches;

  bool empty() const {
    return !firstDifference && !diff && rules.empty() && figures.empty() && !sizes && ruleMatches.empty();
  }
  /// Whether both say the same in every part.
  bool operator==(const Review& other) const;
};

}  // namespace mxcli
