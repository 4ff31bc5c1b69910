#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include "mxdiff/compare/MxDiffNormalizationRecorder.h"
#include "mxdiff/compare/MxDiffVmdTolerances.h"
#include "review/ResultRecord.h"

class MxDiffResultFailDiffNormalized;

namespace mxcli {

/// Gives each result the review that a person deciding "regression or
/// intended change?" needs. While it lives, the library records on this
/// thread what cleansing did in each comparison (the rules, the sizes and,
/// when asked, each rule's matches); a failure is then explained from its
/// files: its diff, and its first difference in the files as stored, found
/// by cleansing both again step by step. Passing pairs cost only the
/// recording, and get their sizes and rule matches only when matches are
/// counted. A file that cannot be read again, or whose second cleansing
/// does not give the text that was compared, gets no place and no rule
/// effects rather than wrong ones.
class PairReviewer {
 public:
  /// `excerptWidth`: see DiffExcerpt.
  PairReviewer(bool countRuleMatches, std::size_t excerptWidth);

  /// Called for each result as it is delivered, before the next comparison starts.
  void reviewPass(ResultRecord& record);
  /// Also gives the record its excerpt of the compared texts. The library's
  /// texts end at their first NUL byte unless it recorded their length, so
  /// that a difference after a NUL shows where the library recorded it.
  void reviewNormalizedFailure(ResultRecord& record, const MxDiffResultFailDiffNormalized& result);
  /// A failure whose files differ as stored (no normalization); `vmd` the
  /// tolerances of the VMD comparison that failed it, if it was one.
  void reviewFailure(ResultRecord& record, const std::optional<MxDiffVmdTolerances>& vmd);

 private:
  /// The recorded comparison of the record's pair, if the library recorded one.
  std::optional<MxDiffNormalizationRecorder::Comparison> comparisonOf(const ResultRecord& record);
  /// Sizes and rule counts of a recorded comparison.
  void addRecorded(Review& review, const MxDiffNormalizationRecorder::Comparison& comparison);
  /// The rule's name and pattern, with no matches.
  const RuleMatchCount& countOf(const MxDiffNormalizationPattern* rule);

  MxDiffNormalizationRecorder m_recorder;
  std::size_t m_excerptWidth;
  std::unordered_map<const MxDiffNormalizationPattern*, RuleMatchCount> m_knownRules;
};

}  // namespace mxcli
