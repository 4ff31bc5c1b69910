#include "review/ReviewModel.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "review/ResultRecord.h"
#include "review/ReviewJson.h"

namespace mxcli {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kDocumentFormat = "mxdiff-results";

std::string textOrEmpty(const Json& json) { return json.is_null() ? std::string() : json.get<std::string>(); }

std::vector<std::string> texts(const Json& json) { return json.get<std::vector<std::string>>(); }

/// `command` without --shard and its value: the accept command of a merged
/// report runs over the whole suite, where every master lies.
std::vector<std::string> withoutShard(const std::vector<std::string>& command) {
  std::vector<std::string> kept;
  for (auto argument = command.begin(); argument != command.end(); ++argument) {
    if (*argument == "--shard" && std::next(argument) != command.end()) {
      ++argument;
    } else if (argument->rfind("--shard=", 0) != 0) {
      kept.push_back(*argument);
    }
  }
  return kept;
}

ReviewResult readResult(const Json& json) {
  ReviewResult result;
  result.test = json.at("test").get<std::string>();
  if (!json.at("format").is_null()) result.format = json["format"].get<std::string>();
  result.kind = json.at("kind").get<std::string>();
  result.master = textOrEmpty(json.at("master"));
  result.actual = textOrEmpty(json.at("actual"));
  result.reason = textOrEmpty(json.at("reason"));
  result.detail = textOrEmpty(json.at("detail"));
  result.testIndex = json.at("test_index").get<std::size_t>();
  // A result carries the parts of a review that concern a failure.
  result.review = reviewFromJson({{"first_difference", json.at("first_difference")},
                                  {"diff", json.at("diff")},
                                  {"rules", json.at("rules")},
                                  {"figures", json.contains("figures") ? json["figures"] : Json()},
                                  {"sizes", nullptr},
                                  {"rule_matches", Json::array()}});
  return result;
}

NormalizationWarning readWarning(const Json& json) {
  return {json.at("test").get<std::string>(),
          json.at("format").get<std::string>(),
          json.at("master").get<std::string>(),
          json.at("actual").get<std::string>(),
          {json.at("master_bytes").get<std::size_t>(), json.at("master_removed").get<std::size_t>(),
           json.at("actual_bytes").get<std::size_t>(), json.at("actual_removed").get<std::size_t>()}};
}

UnreadMaster readUnreadMaster(const Json& json) {
  return {json.at("test").get<std::string>(), json.at("test_index").get<std::size_t>(),
          json.at("master").get<std::string>(), texts(json.at("formats"))};
}

void addCounts(std::map<std::string, std::size_t>& counts, const Json& json) {
  for (const auto& [kind, count] : json.items()) counts[kind] += count.get<std::size_t>();
}

/// Adds one document to `model`; `first` says whether it is the first.
void addDocument(ReviewModel& model, const Json& document, bool first) {
  if (!document.is_object() || document.value("format", Json()) != kDocumentFormat)
    throw std::invalid_argument("it is not an mxdiff-results document");
  if (document.at("version").get<int>() != 1)
    throw std::invalid_argument("its version " + document["version"].dump() + " is not 1");
  const Json& run = document.at("run");
  const std::vector<std::string> suiteRoots = texts(run.at("suite_roots"));
  if (first) {
    model.suiteRoots = suiteRoots;
    model.folder = run.at("folder").get<std::string>();
    model.acceptCommand = texts(run.at("accept_command"));
    model.startTime = run.at("start_time").get<std::string>();
  } else if (suiteRoots != model.suiteRoots) {
    throw std::invalid_argument("its suite is not that of the files before it");
  }
  model.commandLines.push_back(texts(run.at("command_line")));
  model.startTime = std::min(model.startTime, run.at("start_time").get<std::string>());
  model.durationSeconds = std::max(model.durationSeconds, run.at("duration_seconds").get<double>());
  if (!run.at("shard").is_null()) {
    const std::string shard = run["shard"].get<std::string>();
    if (std::find(model.shards.begin(), model.shards.end(), shard) != model.shards.end())
      throw std::invalid_argument("its shard " + shard + " was given before");
    model.shards.push_back(shard);
  }
  addCounts(model.countsByKind, run.at("counts").at("by_kind"));
  for (const auto& [format, counts] : run["counts"].at("by_format").items())
    addCounts(model.countsByFormat[format], counts);
  for (const Json& total : run.at("rule_matches")) {
    model.ruleMatches[{total.at("format").get<std::string>(), total.at("rule").get<std::string>(),
                       total.at("pattern").get<std::string>()}] += total.at("matches").get<std::uint64_t>();
  }
  for (const Json& warning : run.at("normalization_warnings"))
    model.normalizationWarnings.push_back(readWarning(warning));
  for (const Json& master : run.value("unread_masters", Json::array()))
    model.unread.masters.push_back(readUnreadMaster(master));
  model.unread.ofFormatsLeftOut += run.value("masters_of_formats_left_out", std::size_t{0});
  model.unread.otherFiles += run.value("other_files_in_masters_folders", std::size_t{0});
  for (const Json& result : document.at("results")) model.results.push_back(readResult(result));
}

}  // namespace

bool needsReview(const std::string& kind) {
  return kind != nameOf(ResultKind::Pass) && kind != kNoMastersName && kind != kNotRunName;
}

bool ReviewResult::operator==(const ReviewResult& other) const {
  return std::tie(test, format, kind, master, actual, reason, detail, testIndex) ==
             std::tie(other.test, other.format, other.kind, other.master, other.actual, other.reason,
                      other.detail, other.testIndex) &&
         toJson(review) == toJson(other.review);
}

bool NormalizationWarning::operator==(const NormalizationWarning& other) const {
  return std::tie(test, format, master, actual, sizes.masterBytes, sizes.masterRemoved, sizes.actualBytes,
                  sizes.actualRemoved) == std::tie(other.test, other.format, other.master, other.actual,
                                                   other.sizes.masterBytes, other.sizes.masterRemoved,
                                                   other.sizes.actualBytes, other.sizes.actualRemoved);
}

ReviewModel ReviewModel::merge(const std::vector<std::pair<std::string, std::string>>& documents) {
  ReviewModel model;
  for (std::size_t index = 0; index < documents.size(); ++index) {
    const auto& [name, contents] = documents[index];
    try {
      addDocument(model, Json::parse(contents), index == 0);
    } catch (const std::exception& error) {
      throw ReviewInputError("cannot read the results '" + name + "': " + error.what());
    }
  }
  if (documents.size() > 1 && model.shards.size() != documents.size())
    throw ReviewInputError("only shards of one suite can be merged, and a results file holds a whole run");
  if (documents.size() > 1) model.acceptCommand = withoutShard(model.acceptCommand);
  // Each shard lists its results in suite order: a stable sort keeps the order inside each test.
  std::stable_sort(
      model.results.begin(), model.results.end(),
      [](const ReviewResult& left, const ReviewResult& right) { return left.testIndex < right.testIndex; });
  std::sort(model.unread.masters.begin(), model.unread.masters.end(),
            [](const UnreadMaster& left, const UnreadMaster& right) {
              return std::tie(left.testIndex, left.master) < std::tie(right.testIndex, right.master);
            });
  std::sort(model.normalizationWarnings.begin(), model.normalizationWarnings.end(),
            [](const NormalizationWarning& left, const NormalizationWarning& right) {
              return std::tie(left.test, left.format, left.master) <
                     std::tie(right.test, right.format, right.master);
            });
  return model;
}

}  // namespace mxcli
