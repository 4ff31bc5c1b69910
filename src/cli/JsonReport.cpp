/*
 * Collects one flat entry per result, per test without masters and per format that was not run,
 * then renders them as one JSON report: the run's description, counts by kind and by format, and
 * the entries in the order they were added. Text fields pass through jsonSafeText before entering
 * the document, and ordered_json keeps keys in the order they are written. The start time and the
 * timer are taken when the report is built, so the duration runs until document is called.
 */
#include "cli/JsonReport.h"

#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>

#include "cli/JsonText.h"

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

std::string isoUtc(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  // gmtime_r is the POSIX reentrant form, which fills a struct owned by the caller instead of
  // shared static storage.
  gmtime_r(&seconds, &utc);
  char text[32];
  // Whole seconds with a Z suffix for UTC; to_time_t drops any fraction.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

JsonReport::JsonReport(RunDescription run)
    : m_run(std::move(run)),
      m_startTime(std::chrono::system_clock::now()),
      m_start(std::chrono::steady_clock::now()) {}

void JsonReport::add(const TestOutcome& outcome) {
  if (outcome.hasNoMasters())
    m_entries.push_back({outcome.test, std::nullopt, kNoMasters, {}, {}, {}, {}, {}});
  for (const ResultRecord& result : outcome.results) {
    const bool isError = result.kind == ResultKind::Error;
    std::optional<std::size_t> position;
    if (result.excerpt) position = result.excerpt->position;
    // Fields follow Entry order; an error carries the library's message in the reason slot, any
    // other kind its comparison reason.
    m_entries.push_back({outcome.test, result.format, nameOf(result.kind), result.master, result.actual,
                         isError ? result.errorMessage : result.reason, result.errorDetail, position});
  }
}

void JsonReport::addNotVerified(const std::string& test, const std::vector<std::string>& formats,
                                const std::string& why) {
  // One not-run entry per format, all sharing the same reason.
  for (const std::string& format : formats) m_entries.push_back({test, format, kNotRun, {}, {}, why, {}, {}});
}

std::string JsonReport::document() const {
  const std::chrono::duration<double> duration = std::chrono::steady_clock::now() - m_start;
  Json byKind = zeroCounts();
  Json byFormat = Json::object();
  // Each format selected for the run appears in by_format even when it has no entries.
  for (const std::string& format : m_run.formats) byFormat[jsonSafeText(format)] = zeroCounts();
  Json results = Json::array();
  for (const Entry& entry : m_entries) {
    // Each increment reads the stored number and writes back one more.
    byKind[entry.kind] = byKind[entry.kind].get<std::size_t>() + 1;
    if (entry.format) {
      Json& counts = byFormat[jsonSafeText(*entry.format)];
      // A format not listed for the run is made on first use: operator[] inserts null, which is
      // replaced by a set of zero counts.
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
                       {"position", entry.position ? Json(*entry.position) : Json()}});
  }
  // The duration is rounded to milliseconds: 1.23456 s becomes 1235 and then 1.235.
  Json run = {{"command_line", textArray(m_run.commandLine)},
              {"suite_roots", textArray(m_run.suiteRoots)},
              {"start_time", isoUtc(m_startTime)},
              // Milliseconds are plenty, and keep the number short.
              {"duration_seconds", static_cast<double>(std::llround(duration.count() * 1000)) / 1000},
              {"shard", textOrNull(m_run.shard)},
              {"counts", {{"by_kind", byKind}, {"by_format", byFormat}}}};
  const Json report = {{"format", "mxdiff-results"}, {"version", 1}, {"run", run}, {"results", results}};
  // Two-space indentation, with a final newline.
  return report.dump(2) + '\n';
}

}  // namespace mxcli
