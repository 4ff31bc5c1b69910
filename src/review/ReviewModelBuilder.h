#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "review/ResultRecord.h"
#include "review/ReviewModel.h"
#include "review/TestShard.h"
#include "review/UnreadMasters.h"

namespace mxcli {

/// What the reports say of a run as a whole, known when it starts.
struct RunDescription {
  std::vector<std::string> commandLine;  ///< "mxdiff" and the arguments as given
  std::vector<std::string> suiteRoots;   ///< the test files and folders as given
  TestShard shard;                       ///< 1/1 when the run holds the whole suite
  std::vector<std::string> formats;      ///< the selected formats, in table order
  std::string startedIn;                 ///< absolute folder the command was started in
  std::string folder;                    ///< absolute folder that result paths are relative to
  /// The command that accepts failures of this run, without the masters to accept.
  std::vector<std::string> acceptCommand;
};

/// Builds the review model of a run as its tests are verified: each test
/// gets its place in the whole suite, each result is counted by kind and
/// format, the rule matches are summed, and the passes where normalization
/// removed most of a text are noted. A test without masters and each format
/// of a test that was not verified are counted under kinds of their own.
class ReviewModelBuilder {
 public:
  /// The run starts now: its start time and duration are taken from here.
  /// With `kept` WhatTheHtmlReportShows, memory grows with the failures only.
  explicit ReviewModelBuilder(RunDescription run, KeptTests kept = KeptTests::Every);
  ReviewModelBuilder(const ReviewModelBuilder&) = delete;
  ReviewModelBuilder& operator=(const ReviewModelBuilder&) = delete;

  void add(TestOutcome outcome);
  /// Adds `test`, not verified: one NotRun result per format, with `why` as its reason.
  void addNotVerified(const std::string& test, const std::vector<std::string>& formats,
                      const std::string& why);
  /// Adds what the masters folders of the tests added hold that the run did not compare.
  void addUnread(const UnreadMasters& unread);
  /// The run so far, with the duration up to now.
  const ReviewModel& model();

 private:
  /// Index in the whole suite of the next test added.
  std::size_t nextTestIndex();
  void count(const std::string& test, const ResultRecord& result);

  TestShard m_shard;
  std::chrono::steady_clock::time_point m_start;
  std::size_t m_testsAdded = 0;
  ReviewModel m_model;
  std::optional<ShownTests> m_shown;
};

}  // namespace mxcli
