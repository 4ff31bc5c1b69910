/*
 * Records a run into a ReviewModel as its tests are verified. The constructor fills the run-wide
 * fields and seeds the counts. add and addNotVerified give each test its place in the whole suite
 * and count every result by kind and format. model() stamps the duration and, when only what the
 * HTML report shows is kept, hands the held-back tests to the model through ShownTests, so it is
 * called after the last test is added.
 */
#include "review/ReviewModelBuilder.h"

#include <cmath>
#include <utility>

#include "review/UtcTime.h"

namespace mxcli {

ReviewModelBuilder::ReviewModelBuilder(RunDescription run, KeptTests kept)
    : m_shard(run.shard), m_start(std::chrono::steady_clock::now()) {
  // ShownTests holds a reference to m_model, which is declared before m_shown and so is already
  // constructed here.
  if (kept == KeptTests::WhatTheHtmlReportShows) m_shown.emplace(m_model);
  m_model.commandLines.push_back(std::move(run.commandLine));
  m_model.suiteRoots = std::move(run.suiteRoots);
  m_model.startTime = isoUtc(std::chrono::system_clock::now());
  // A whole run (count 1) leaves shards empty; shard 2 of 3 is written as "2/3".
  if (run.shard.count > 1)
    m_model.shards.push_back(std::to_string(run.shard.index) + "/" + std::to_string(run.shard.count));
  m_model.startedIn = std::move(run.startedIn);
  m_model.folder = std::move(run.folder);
  m_model.acceptCommand = std::move(run.acceptCommand);
  // Every kind starts at zero, and each selected format gets its entry up front, so those formats
  // come first in countsByFormat and show up even without results.
  m_model.countsByKind = zeroCounts();
  for (const std::string& format : run.formats) m_model.countsOf(format);
}

// For shard 2/3 the tests added get indexes 1, 4, 7, ...; for 1/1 they get 0, 1, 2, ...
std::size_t ReviewModelBuilder::nextTestIndex() {
  // The shard holds the tests at K-1, K-1+N, K-1+2N, ... of the whole suite.
  return m_shard.index - 1 + m_testsAdded++ * m_shard.count;
}

void ReviewModelBuilder::count(const std::string& test, const ResultRecord& result) {
  ++m_model.countsByKind[result.kind];
  ++m_model.countsOf(result.format)[result.kind];
  for (const RuleMatchCount& count : result.review.ruleMatches)
    m_model.ruleMatches.add(result.format, count.rule, count.pattern, count.matches);
  const std::optional<NormalizedSizes>& sizes = result.review.sizes;
  // Only passes are noted, and only when normalization removed most of either text.
  if (result.isPassed() && sizes && sizes->removedMostOfEither())
    m_model.normalizationWarnings.push_back({test, result.format, result.master, result.actual, *sizes});
}

void ReviewModelBuilder::add(TestOutcome outcome) {
  outcome.testIndex = nextTestIndex();
  // A test without masters counts once under NoMasters, besides the kinds of its own results.
  if (outcome.hasNoMasters()) ++m_model.countsByKind[ResultKind::NoMasters];
  for (const ResultRecord& result : outcome.results) count(outcome.test, result);
  if (m_shown) {
    m_shown->add(std::move(outcome));
  } else {
    m_model.tests.push_back(std::move(outcome));
  }
}

void ReviewModelBuilder::addNotVerified(const std::string& test, const std::vector<std::string>& formats,
                                        const std::string& why) {
  // The index is still used up, so the tests added after this one keep their places in the suite.
  if (formats.empty()) {
    nextTestIndex();  // a test with nothing to verify has no result, not even "no masters"
    return;
  }
  TestOutcome outcome{test, {}, std::nullopt};
  for (const std::string& format : formats) {
    ResultRecord result;
    result.format = format;
    result.kind = ResultKind::NotRun;
    result.reason = why;
    outcome.results.push_back(std::move(result));
  }
  add(std::move(outcome));
}

void ReviewModelBuilder::addUnread(const UnreadMasters& unread) {
  UnreadMasters& kept = m_model.unread;
  // The masters are appended in the order of the calls, and the counts are summed.
  kept.masters.insert(kept.masters.end(), unread.masters.begin(), unread.masters.end());
  kept.ofFormatsLeftOut += unread.ofFormatsLeftOut;
  kept.otherFiles += unread.otherFiles;
}

const ReviewModel& ReviewModelBuilder::model() {
  const std::chrono::duration<double> duration = std::chrono::steady_clock::now() - m_start;
  // Milliseconds are plenty, and keep the number short.
  m_model.durationSeconds = static_cast<double>(std::llround(duration.count() * 1000)) / 1000;
  // The tests held back so far join the model in suite order.
  if (m_shown) m_shown->finish();
  return m_model;
}

}  // namespace mxcli
