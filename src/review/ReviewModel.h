#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "review/Review.h"
#include "review/UnreadMasters.h"

namespace mxcli {

/// Raised for a results document that cannot be read or merged; what() names the file.
class ReviewInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Whether a result of the kind named `kind` in the JSON report has to be
/// looked at: anything but a pass, a test without masters or a test that was not run.
bool needsReview(const std::string& kind);

/// One result of a run as a review shows it. Texts are as the JSON report
/// writes them (see jsonSafeText).
struct ReviewResult {
  std::string test;
  std::optional<std::string> format;  ///< none for a test without masters
  std::string kind;                   ///< the JSON report's name: "pass", "fail", ...
  std::string master;
  std::string actual;
  std::string reason;
  std::string detail;
  std::size_t testIndex = 0;
  Review review;

  bool needsReview() const { return mxcli::needsReview(kind); }
  bool operator==(const ReviewResult& other) const;
};

/// A normalization that removed more than half of either text of a passing pair.
struct NormalizationWarning {
  std::string test;
  std::string format;
  std::string master;
  std::string actual;
  NormalizedSizes sizes;

  bool operator==(const NormalizationWarning& other) const;
};

/// One run, or the shards of one suite merged, as read from the JSON results
/// of `mxdiff verify --json`. Merging is exact: results are in suite order
/// (test index, then their order inside the test), counts and rule matches
/// are summed, the duration is the longest shard's (shards run side by side),
/// and the start time is the earliest.
struct ReviewModel {
  /// (format, rule, pattern) of a rule of an engine.
  using RuleKey = std::tuple<std::string, std::string, std::string>;

  std::vector<std::vector<std::string>> commandLines;  ///< one per document
  std::vector<std::string> suiteRoots;
  std::string startTime;
  double durationSeconds = 0;
  std::vector<std::string> shards;  ///< "K/N" of each shard read; empty for a whole run
  std::string folder;               ///< result paths are relative to it
  /// Accepts failures of the whole suite, without the masters to accept.
  std::vector<std::string> acceptCommand;
  /// Kind name to count, over the run and per format.
  std::map<std::string, std::size_t> countsByKind;
  std::map<std::string, std::map<std::string, std::size_t>> countsByFormat;
  std::map<RuleKey, std::uint64_t> ruleMatches;
  /// Sorted by test, format and master, so that the order does not depend on sharding.
  std::vector<NormalizationWarning> normalizationWarnings;
  /// What the masters folders held that the run did not compare: the masters
  /// in suite order, the counts summed. Results of older versions have none.
  UnreadMasters unread;
  std::vector<ReviewResult> results;

  /// Reads and merges `documents`, each a (file name, contents) pair. Throws
  /// ReviewInputError naming the file for one that is not JSON, not an
  /// mxdiff-results document or misses a field, and for shards of different
  /// suites or a shard given twice.
  static ReviewModel merge(const std::vector<std::pair<std::string, std::string>>& documents);
};

}  // namespace mxcli
