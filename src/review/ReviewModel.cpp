#include "review/ReviewModel.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "review/JsonNumber.h"
#include "review/JsonText.h"
#include "review/PendingAcceptJson.h"
#include "review/ReviewJson.h"

namespace mxcli {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kDocumentFormat = "mxdiff-results";

/// The bytes of a text the JSON report wrote; empty for null.
std::string bytesOf(const Json& json) {
  return json.is_null() ? std::string() : bytesOfJsonSafeText(json.get<std::string>());
}

std::vector<std::string> texts(const Json& json) {
  std::vector<std::string> bytes;
  for (const Json& text : json) bytes.push_back(bytesOfJsonSafeText(text.get<std::string>()));
  return bytes;
}

ResultKind kindNamed(const std::string& name) {
  const std::optional<ResultKind> kind = resultKindNamed(name);
  if (!kind) throw std::invalid_argument("it names an unknown kind of result '" + name + "'");
  return *kind;
}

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

ResultRecord readResult(const Json& json, ResultKind kind) {
  ResultRecord result;
  result.format = bytesOf(json.at("format"));
  result.kind = kind;
  result.master = bytesOf(json.at("master"));
  result.actual = bytesOf(json.at("actual"));
  (kind == ResultKind::Error ? result.errorMessage : result.reason) = bytesOf(json.at("reason"));
  result.errorDetail = bytesOf(json.at("detail"));
  // A result carries the parts of a review that concern a failure.
  result.review = reviewFromJson({{"first_difference", json.at("first_difference")},
                                  {"diff", json.at("diff")},
                                  {"rules", json.at("rules")},
                                  {"figures", json.contains("figures") ? json["figures"] : Json()},
                                  {"sizes", nullptr},
                                  {"rule_matches", Json::array()}});
  if (json.contains("accept") && !json["accept"].is_null())
    result.pending = pendingAcceptFromJson(json["accept"]);
  return result;
}

/// Adds the results of a document to `tests`, those of one test in one outcome.
void addResults(std::vector<TestOutcome>& tests, const Json& results) {
  const std::size_t firstOfDocument = tests.size();
  for (const Json& json : results) {
    const std::string test = bytesOf(json.at("test"));
    const std::size_t testIndex = wholeNumber<std::size_t>(json.at("test_index"));
    if (tests.size() == firstOfDocument || tests.back().testIndex != testIndex || tests.back().test != test)
      tests.push_back({test, {}, std::nullopt, testIndex});
    // A test without masters is known by its results: none, or only outputs that no master checks.
    const ResultKind kind = kindNamed(json.at("kind").get<std::string>());
    if (kind != ResultKind::NoMasters) tests.back().results.push_back(readResult(json, kind));
  }
}

NormalizationWarning readWarning(const Json& json) {
  return {
      bytesOf(json.at("test")),
      bytesOf(json.at("format")),
      bytesOf(json.at("master")),
      bytesOf(json.at("actual")),
      {wholeNumber<std::size_t>(json.at("master_bytes")), wholeNumber<std::size_t>(json.at("master_removed")),
       wholeNumber<std::size_t>(json.at("actual_bytes")),
       wholeNumber<std::size_t>(json.at("actual_removed"))}};
}

UnreadMaster readUnreadMaster(const Json& json) {
  return {bytesOf(json.at("test")), wholeNumber<std::size_t>(json.at("test_index")),
          bytesOf(json.at("master")), texts(json.at("formats"))};
}

void addCounts(KindCounts& counts, const Json& json) {
  for (const auto& [kind, count] : json.items()) counts[kindNamed(kind)] += wholeNumber<std::size_t>(count);
}

/// Adds the description of the run `run` to `model`; `first` says whether it is the first.
void addRun(ReviewModel& model, const Json& run, bool first) {
  const std::vector<std::string> suiteRoots = texts(run.at("suite_roots"));
  if (first) {
    model.suiteRoots = suiteRoots;
    model.folder = bytesOf(run.at("folder"));
    model.startedIn = bytesOf(run.value("started_in", Json()));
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
}

/// The count `run` gives under `key`, 0 when a run of an older mxdiff leaves it out.
std::size_t countIfGiven(const Json& run, const char* key) {
  return run.contains(key) ? wholeNumber<std::size_t>(run.at(key)) : 0;
}

/// Adds the counts, rule matches, warnings and unread masters of the run `run` to `model`.
void addRunTotals(ReviewModel& model, const Json& run) {
  addCounts(model.countsByKind, run.at("counts").at("by_kind"));
  for (const auto& [format, counts] : run["counts"].at("by_format").items())
    addCounts(model.countsOf(bytesOfJsonSafeText(format)), counts);
  for (const Json& total : run.at("rule_matches")) {
    model.ruleMatches.add(bytesOf(total.at("format")), bytesOf(total.at("rule")),
                          bytesOf(total.at("pattern")), wholeNumber<std::uint64_t>(total.at("matches")));
  }
  for (const Json& warning : run.at("normalization_warnings"))
    model.normalizationWarnings.push_back(readWarning(warning));
  for (const Json& master : run.value("unread_masters", Json::array()))
    model.unread.masters.push_back(readUnreadMaster(master));
  model.unread.ofFormatsLeftOut += countIfGiven(run, "masters_of_formats_left_out");
  model.unread.otherFiles += countIfGiven(run, "other_files_in_masters_folders");
}

/// Adds one document to `model`; `first` says whether it is the first.
void addDocument(ReviewModel& model, const Json& document, bool first) {
  if (!document.is_object() || document.value("format", Json()) != kDocumentFormat)
    throw std::invalid_argument("it is not an mxdiff-results document");
  if (wholeNumber<int>(document.at("version")) != 1)
    throw std::invalid_argument("its version " + document["version"].dump() + " is not 1");
  const Json& run = document.at("run");
  addRun(model, run, first);
  addRunTotals(model, run);
  addResults(model.tests, document.at("results"));
}

/// Puts what the shards gave in an order that does not depend on the sharding.
void putInSuiteOrder(ReviewModel& model) {
  // Each shard lists its tests in suite order: a stable sort keeps a test given twice in place.
  std::stable_sort(
      model.tests.begin(), model.tests.end(),
      [](const TestOutcome& left, const TestOutcome& right) { return left.testIndex < right.testIndex; });
  std::sort(model.unread.masters.begin(), model.unread.masters.end(),
            [](const UnreadMaster& left, const UnreadMaster& right) {
              return std::tie(left.testIndex, left.master) < std::tie(right.testIndex, right.master);
            });
  std::sort(model.normalizationWarnings.begin(), model.normalizationWarnings.end(),
            [](const NormalizationWarning& left, const NormalizationWarning& right) {
              return std::tie(left.test, left.format, left.master) <
                     std::tie(right.test, right.format, right.master);
            });
  model.ruleMatches.sort();
}

}  // namespace

bool NormalizationWarning::operator==(const NormalizationWarning& other) const {
  return std::tie(test, format, master, actual, sizes.masterBytes, sizes.masterRemoved, sizes.actualBytes,
                  sizes.actualRemoved) == std::tie(other.test, other.format, other.master, other.actual,
                                                   other.sizes.masterBytes, other.sizes.masterRemoved,
                                                   other.sizes.actualBytes, other.sizes.actualRemoved);
}

bool RuleMatchTotal::operator==(const RuleMatchTotal& other) const {
  return std::tie(format, rule, pattern, matches) ==
         std::tie(other.format, other.rule, other.pattern, other.matches);
}

void RuleMatchTotals::add(const std::string& format, const std::string& rule, const std::string& pattern,
                          std::uint64_t matches) {
  auto found = m_indexes.find(std::tie(format, rule, pattern));
  if (found == m_indexes.end()) {
    found = m_indexes.emplace(std::make_tuple(format, rule, pattern), m_totals.size()).first;
    m_totals.push_back({format, rule, pattern, 0});
  }
  m_totals[found->second].matches += matches;
}

void RuleMatchTotals::sort() {
  std::sort(m_totals.begin(), m_totals.end(), [](const RuleMatchTotal& left, const RuleMatchTotal& right) {
    return std::tie(left.format, left.rule, left.pattern) < std::tie(right.format, right.rule, right.pattern);
  });
  for (std::size_t index = 0; index < m_totals.size(); ++index)
    m_indexes[std::tie(m_totals[index].format, m_totals[index].rule, m_totals[index].pattern)] = index;
}

KindCounts zeroCounts() {
  KindCounts counts;
  for (ResultKind kind : everyResultKind()) counts[kind] = 0;
  return counts;
}

KindCounts& ReviewModel::countsOf(const std::string& format) {
  const auto found = std::find_if(countsByFormat.begin(), countsByFormat.end(),
                                  [&](const FormatCounts& counts) { return counts.format == format; });
  if (found != countsByFormat.end()) return found->counts;
  countsByFormat.push_back({format, zeroCounts()});
  return countsByFormat.back().counts;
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
  putInSuiteOrder(model);
  return model;
}

}  // namespace mxcli
