#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "review/ResultRecord.h"
#include "review/Review.h"
#include "review/UnreadMasters.h"

namespace mxcli {

/// Raised for a results document that cannot be read or merged; what() names the file.
class ReviewInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

/// How often one rule of one format matched over a run.
struct RuleMatchTotal {
  std::string format;
  std::string rule;
  std::string pattern;
  std::uint64_t matches = 0;

  bool operator==(const RuleMatchTotal& other) const;
};

/// The rule matches of a run summed by format and rule, in the order they were first seen.
class RuleMatchTotals {
 public:
  void add(const std::string& format, const std::string& rule, const std::string& pattern,
           std::uint64_t matches);
  /// Puts the totals in the order of their format, rule and pattern.
  void sort();
  const std::vector<RuleMatchTotal>& totals() const { return m_totals; }
  bool operator==(const RuleMatchTotals& other) const { return m_totals == other.m_totals; }

 private:
  std::vector<RuleMatchTotal> m_totals;
  // Found without copying the texts: every pass of a run names the same rules.
  std::map<std::tuple<std::string, std::string, std::string>, std::size_t, std::less<>> m_indexes;
};

/// The results of one format counted by kind.
struct FormatCounts {
  std::string format;
  KindCounts counts;

  bool operator==(const FormatCounts& other) const {
    return format == other.format && counts == other.counts;
  }
};

/// How many results that need no review (passes, tests without masters,
/// tests not verified) the HTML report lists, in suite order; it counts the rest.
constexpr std::size_t kOtherResultsListed = 1000;

/// What a model of a run keeps of its tests.
enum class KeptTests {
  Every,
  /// What the HTML report shows (see ShownTests); the model then serves no other report.
  WhatTheHtmlReportShows
};

/// One run, or the shards of one suite merged: what the run reports (JSON
/// and HTML) say of it. Texts are the bytes as they came; each report
/// escapes them for its own medium. Built as a run goes (see
/// ReviewModelBuilder) or read from the JSON results of `mxdiff verify
/// --json`. Merging is exact: tests are in suite order, counts and rule
/// matches are summed, the duration is the longest shard's (shards run side
/// by side), and the start time is the earliest.
struct ReviewModel {
  std::vector<std::vector<std::string>> commandLines;  ///< one per run
  std::vector<std::string> suiteRoots;
  std::string startTime;            ///< as the reports write it: ISO 8601, UTC, to the second
  double durationSeconds = 0;       ///< to the millisecond
  std::vector<std::string> shards;  ///< "K/N" of each shard; empty for a whole run
  std::string startedIn;            ///< absolute folder the command was started in
  std::string folder;               ///< result paths are relative to it
  /// Accepts failures of the whole suite, without the masters to accept.
  std::vector<std::string> acceptCommand;
  /// Over the run, every kind counted, also when none occurred.
  KindCounts countsByKind;
  /// In the order of the selected formats, then of formats first seen in results.
  std::vector<FormatCounts> countsByFormat;
  RuleMatchTotals ruleMatches;
  /// In the order of the results.
  std::vector<NormalizationWarning> normalizationWarnings;
  /// What the masters folders held that the run did not compare: the masters
  /// in suite order, the counts summed. Results of older versions have none.
  UnreadMasters unread;
  /// In suite order. A model kept for the HTML report alone (see
  /// ShownTests) holds only the tests it shows.
  std::vector<TestOutcome> tests;
  /// The results that need no review left out of `tests` by ShownTests.
  std::size_t otherResultsNotKept = 0;

  /// The counts of `format`, made with every kind at zero when it has none yet.
  KindCounts& countsOf(const std::string& format);

  /// Reads and merges `documents`, each a (file name, contents) pair. Throws
  /// ReviewInputError naming the file for one that is not JSON, not an
  /// mxdiff-results document or misses a field, and for shards of different
  /// suites or a shard given twice.
  static ReviewModel merge(const std::vector<std::pair<std::string, std::string>>& documents);
};

/// Every kind at zero.
KindCounts zeroCounts();

/// Adds tests to a model so that it holds only what the HTML report shows:
/// each test with a result that needs review, and the first tests in suite
/// order of those without, as many as the list of other results can show.
/// The results of the others are counted in `otherResultsNotKept`. Memory
/// then grows with the failures, not with the passes.
class ShownTests {
 public:
  explicit ShownTests(ReviewModel& model) : m_model(model) {}

  void add(TestOutcome test);
  /// Puts the kept tests into the model, in suite order (those added later, at the next call).
  void finish();

 private:
  /// Keeps the first kOtherResultsListed tests without failures, in suite order.
  void trimPassing();

  ReviewModel& m_model;
  std::vector<TestOutcome> m_passing;
};

}  // namespace mxcli
