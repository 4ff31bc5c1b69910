/*
 * Serializes the review model into the mxdiff-results JSON document. document() places a run
 * object before a results array that holds one object per result. The run object is built from the
 * model's commands, timing, counts, rule matches, warnings and unread masters. Texts taken from
 * tests, formats, file names and commands go through jsonSafeText, so arbitrary bytes still form
 * valid strings. ordered_json keeps keys in insertion order, so the fields appear in the order
 * they are written here.
 */
#include "review/JsonReport.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "review/JsonText.h"
#include "review/PendingAcceptJson.h"
#include "review/ReviewJson.h"

namespace mxcli {
namespace {

using Json = nlohmann::ordered_json;

/// `text` made safe, or null when it is empty.
Json textOrNull(const std::string& text) { return text.empty() ? Json() : Json(jsonSafeText(text)); }

// Each element goes through jsonSafeText; an empty list gives [] rather than null.
Json textArray(const std::vector<std::string>& texts) {
  Json array = Json::array();
  for (const std::string& text : texts) array.push_back(jsonSafeText(text));
  return array;
}

/// A count for every kind, so that each count object has the same keys.
Json countsJson(const KindCounts& counts) {
  Json json = Json::object();
  // Keys follow the order of everyResultKind rather than the map, and a kind absent from the map
  // counts 0.
  for (ResultKind kind : everyResultKind()) {
    const auto found = counts.find(kind);
    json[nameOf(kind)] = found == counts.end() ? 0 : found->second;
  }
  return json;
}

Json countsJson(const ReviewModel& model) {
  Json byFormat = Json::object();
  for (const FormatCounts& format : model.countsByFormat)
    byFormat[jsonSafeText(format.format)] = countsJson(format.counts);
  return {{"by_kind", countsJson(model.countsByKind)}, {"by_format", std::move(byFormat)}};
}

Json resultJson(const TestOutcome& test, const ResultRecord& result) {
  // The review object is built once and its four members are copied out below, so they sit beside
  // the other fields instead of being nested.
  const Json review = failureJson(result.review);
  Json json = {{"test", jsonSafeText(test.test)},
               {"format", result.kind == ResultKind::NoMasters ? Json() : Json(jsonSafeText(result.format))},
               {"kind", nameOf(result.kind)},
               {"master", textOrNull(result.master)},
               {"actual", textOrNull(result.actual)},
               {"reason", textOrNull(result.why())},
               {"detail", textOrNull(result.errorDetail)},
               {"position", result.excerpt ? Json(result.excerpt->position) : Json()},
               {"test_index", test.testIndex},
               {"first_difference", review["first_difference"]},
               {"diff", review["diff"]},
               {"rules", review["rules"]},
               {"figures", review["figures"]}};
  // Only a run that kept what an accept needs says so: other documents stay as they were.
  if (result.pending) json["accept"] = toJson(*result.pending);
  return json;
}

Json resultsJson(const std::vector<TestOutcome>& tests) {
  Json results = Json::array();
  for (const TestOutcome& test : tests) {
    // A test without masters gets a synthetic NoMasters result ahead of its records, so it appears
    // in the results even when it has no records at all.
    if (test.hasNoMasters()) {
      ResultRecord noMasters;
      noMasters.kind = ResultKind::NoMasters;
      results.push_back(resultJson(test, noMasters));
    }
    for (const ResultRecord& result : test.results) results.push_back(resultJson(test, result));
  }
  return results;
}

Json ruleMatchesJson(const RuleMatchTotals& ruleMatches) {
  Json totals = Json::array();
  for (const RuleMatchTotal& total : ruleMatches.totals()) {
    totals.push_back({{"format", jsonSafeText(total.format)},
                      {"rule", jsonSafeText(total.rule)},
                      {"pattern", jsonSafeText(total.pattern)},
                      {"matches", total.matches}});
  }
  return totals;
}

Json warningsJson(const std::vector<NormalizationWarning>& warnings) {
  Json json = Json::array();
  for (const NormalizationWarning& warning : warnings) {
    const NormalizedSizes& sizes = warning.sizes;
    // Sizes are written as raw byte counts, so a reader can work out the share removed, for
    // example 900 removed of 1000 bytes.
    json.push_back({{"test", jsonSafeText(warning.test)},
                    {"format", jsonSafeText(warning.format)},
                    {"master", jsonSafeText(warning.master)},
                    {"actual", jsonSafeText(warning.actual)},
                    {"master_bytes", sizes.masterBytes},
                    {"master_removed", sizes.masterRemoved},
                    {"actual_bytes", sizes.actualBytes},
                    {"actual_removed", sizes.actualRemoved}});
  }
  return json;
}

Json unreadMastersJson(const std::vector<UnreadMaster>& masters) {
  Json json = Json::array();
  for (const UnreadMaster& master : masters) {
    json.push_back({{"test", jsonSafeText(master.test)},
                    {"test_index", master.testIndex},
                    {"master", jsonSafeText(master.master)},
                    {"formats", textArray(master.formats)}});
  }
  return json;
}

Json runJson(const ReviewModel& model) {
  return {{"command_line",
           textArray(model.commandLines.empty() ? std::vector<std::string>() : model.commandLines.front())},
          {"suite_roots", textArray(model.suiteRoots)},
          {"start_time", model.startTime},
          {"duration_seconds", model.durationSeconds},
          {"shard", model.shards.empty() ? Json() : Json(model.shards.front())},
          {"counts", countsJson(model)},
          {"started_in", jsonSafeText(model.startedIn)},
          {"folder", jsonSafeText(model.folder)},
          {"accept_command", textArray(model.acceptCommand)},
          {"rule_matches", ruleMatchesJson(model.ruleMatches)},
          {"normalization_warnings", warningsJson(model.normalizationWarnings)},
          {"unread_masters", unreadMastersJson(model.unread.masters)},
          {"masters_of_formats_left_out", model.unread.ofFormatsLeftOut},
          {"other_files_in_masters_folders", model.unread.otherFiles}};
}

}  // namespace

JsonReport::JsonReport(const ReviewModel& model) : m_model(model) {}

std::string JsonReport::document() const {
  // The format and version keys come first, so a reader meets them before run and results.
  const Json report = {{"format", "mxdiff-results"},
                       {"version", 1},
                       {"run", runJson(m_model)},
                       {"results", resultsJson(m_model.tests)}};
  // The document is indented by two spaces and ends with a newline, so the output ends with a
  // complete line.
  return report.dump(2) + '\n';
}

}  // namespace mxcli
