#include "review/JsonReport.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>

#include "review/JsonText.h"
#include "review/ReviewJson.h"
#include "review/UtcTime.h"

namespace mxcli {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kNoMasters = "no-masters";
constexpr const char* kNotRun = "not-run";

/// `text` made safe, or null when it is empty.
Json textOrNull(const std::string& text) { return text.empty() ? Json() : Json(jsonSafeText(text)); }

Json textArray(const std::vector<std::string>& texts) {
  Json array = Json::array();
  for (const std::string& text : texts) array.push_back(jsonSafeText(text));
  return array;
}

/// A count of zero for every kind, so that each count object has the same keys.
Json zeroCounts() {
  Json counts = Json::object();
  for (ResultKind kind : everyResultKind()) counts[nameOf(kind)] = 0;
  counts[kNoMasters] = 0;
  counts[kNotRun] = 0;
  return counts;
}

Json shardText(const TestShard& shard) {
  if (shard.count == 1) return Json();
  return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

Json normalizationWarning(const std::string& test, const std::string& format, const std::string& master,
                          const std::string& actual, const NormalizedSizes& sizes) {
  return {{"test", jsonSafeText(test)},        {"format", jsonSafeText(format)},
          {"master", jsonSafeText(master)},    {"actual", jsonSafeText(actual)},
          {"master_bytes", sizes.masterBytes}, {"master_removed", sizes.masterRemoved},
          {"actual_bytes", sizes.actualBytes}, {"actual_removed", sizes.actualRemoved}};
}

/// How often each rule of each format matched over the run, in the order
/// formats and rules were first seen.
class RuleMatchTotals {
 public:
  void add(const std::string& format, const Review& review) {
    for (const RuleMatchCount& count : review.ruleMatches) {
      // Found without copying the texts: every pass of the run names the same rules.
      auto found = m_indexes.find(std::tie(format, count.rule, count.pattern));
      if (found == m_indexes.end()) {
        found = m_indexes.emplace(std::make_tuple(format, count.rule, count.pattern), m_totals.size()).first;
        m_totals.push_back({format, count.rule, count.pattern, 0});
      }
      m_totals[found->second].matches += count.matches;
    }
  }

  Json json() const {
    Json totals = Json::array();
    for (const Total& total : m_totals) {
      totals.push_back({{"format", jsonSafeText(total.format)},
                        {"rule", total.rule},
                        {"pattern", total.pattern},
                        {"matches", total.matches}});
    }
    return totals;
  }

 private:
  struct Total {
    std::string format;
    std::string rule;
    std::string pattern;
    std::uint64_t matches;
  };
  std::vector<Total> m_totals;
  std::map<std::tuple<std::string, std::string, std::string>, std::size_t, std::less<>> m_indexes;
};

}  // namespace

JsonReport::JsonReport(RunDescription run)
    : m_run(std::move(run)),
      m_startTime(std::chrono::system_clock::now()),
      m_start(std::chrono::steady_clock::now()) {}

std::size_t JsonReport::nextTestIndex() {
  // The shard holds the tests at K-1, K-1+N, K-1+2N, ... of the whole suite.
  return m_run.shard.index - 1 + m_testsAdded++ * m_run.shard.count;
}

void JsonReport::add(const TestOutcome& outcome) {
  const std::size_t testIndex = nextTestIndex();
  if (outcome.hasNoMasters())
    m_entries.push_back({outcome.test, std::nullopt, kNoMasters, {}, {}, {}, {}, {}, testIndex, {}});
  for (const ResultRecord& result : outcome.results) {
    const bool isError = result.kind == ResultKind::Error;
    std::optional<std::size_t> position;
    if (result.excerpt) position = result.excerpt->position;
    m_entries.push_back({outcome.test, result.format, nameOf(result.kind), result.master, result.actual,
                         isError ? result.errorMessage : result.reason, result.errorDetail, position,
                         testIndex, result.review});
  }
}

void JsonReport::addNotVerified(const std::string& test, const std::vector<std::string>& formats,
                                const std::string& why) {
  const std::size_t testIndex = nextTestIndex();
  for (const std::string& format : formats)
    m_entries.push_back({test, format, kNotRun, {}, {}, why, {}, {}, testIndex, {}});
}

void JsonReport::addUnread(const UnreadMasters& unread) {
  m_unread.masters.insert(m_unread.masters.end(), unread.masters.begin(), unread.masters.end());
  m_unread.ofFormatsLeftOut += unread.ofFormatsLeftOut;
  m_unread.otherFiles += unread.otherFiles;
}

std::string JsonReport::document() const {
  const std::chrono::duration<double> duration = std::chrono::steady_clock::now() - m_start;
  Json byKind = zeroCounts();
  Json byFormat = Json::object();
  for (const std::string& format : m_run.formats) byFormat[jsonSafeText(format)] = zeroCounts();
  Json results = Json::array();
  RuleMatchTotals ruleMatches;
  Json warnings = Json::array();
  for (const Entry& entry : m_entries) {
    if (entry.format) ruleMatches.add(*entry.format, entry.review);
    if (entry.review.sizes && entry.review.sizes->removedMostOfEither() &&
        entry.kind == nameOf(ResultKind::Pass))
      warnings.push_back(
          normalizationWarning(entry.test, *entry.format, entry.master, entry.actual, *entry.review.sizes));
    const Json review = failureJson(entry.review);
    byKind[entry.kind] = byKind[entry.kind].get<std::size_t>() + 1;
    if (entry.format) {
      Json& counts = byFormat[jsonSafeText(*entry.format)];
      if (counts.is_null()) counts = zeroCounts();
      counts[entry.kind] = counts[entry.kind].get<std::size_t>() + 1;
    }
    results.push_back({{"test", jsonSafeText(entry.test)},
                       {"format", entry.format ? Json(jsonSafeText(*entry.format)) : Json()},
                       {"kind", entry.kind},
                       {"master", textOrNull(entry.master)},
                       {"actual", textOrNull(entry.actual)},
                       {"reason", textOrNull(entry.reason)},
                       {"detail", textOrNull(entry.detail)},
                       {"position", entry.position ? Json(*entry.position) : Json()},
                       {"test_index", entry.testIndex},
                       {"first_difference", review["first_difference"]},
                       {"diff", review["diff"]},
                       {"rules", review["rules"]},
                       {"figures", review["figures"]}});
  }
  Json unreadMasters = Json::array();
  for (const UnreadMaster& master : m_unread.masters) {
    unreadMasters.push_back({{"test", jsonSafeText(master.test)},
                             {"test_index", master.testIndex},
                             {"master", jsonSafeText(master.master)},
                             {"formats", textArray(master.formats)}});
  }
  Json run = {{"command_line", textArray(m_run.commandLine)},
              {"suite_roots", textArray(m_run.suiteRoots)},
              {"start_time", isoUtc(m_startTime)},
              // Milliseconds are plenty, and keep the number short.
              {"duration_seconds", static_cast<double>(std::llround(duration.count() * 1000)) / 1000},
              {"shard", shardText(m_run.shard)},
              {"counts", {{"by_kind", byKind}, {"by_format", byFormat}}},
              {"started_in", jsonSafeText(m_run.startedIn)},
              {"folder", jsonSafeText(m_run.folder)},
              {"accept_command", textArray(m_run.acceptCommand)},
              {"rule_matches", ruleMatches.json()},
              {"normalization_warnings", std::move(warnings)},
              {"unread_masters", std::move(unreadMasters)},
              {"masters_of_formats_left_out", m_unread.ofFormatsLeftOut},
              {"other_files_in_masters_folders", m_unread.otherFiles}};
  const Json report = {{"format", "mxdiff-results"}, {"version", 1}, {"run", run}, {"results", results}};
  return report.dump(2) + '\n';
}

}  // namespace mxcli
