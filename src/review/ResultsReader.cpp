#include "review/ResultsReader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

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

/// Refuses a document that is not of this format and version; `header` holds what it gave of both.
void checkHeader(const Json& header) {
  if (!header.is_object() || header.value("format", Json()) != kDocumentFormat)
    throw std::invalid_argument("it is not an mxdiff-results document");
  if (wholeNumber<int>(header.at("version")) != 1)
    throw std::invalid_argument("its version " + header["version"].dump() + " is not 1");
}

}  // namespace

/// One document as it is parsed: the results are handed on as each ends and
/// dropped from the parsed tree, the rest of the document is kept.
class ResultsReader::Document {
 public:
  explicit Document(ResultsReader& reader) : m_reader(reader) {}

  Json parse(std::istream& in) {
    Json document = Json::parse(in, [this](int depth, Json::parse_event_t event, Json& parsed) {
      return keep(depth, event, parsed);
    });
    if (m_test) m_reader.addTest(std::move(*m_test));
    checkHeader(document);
    document.at("results");
    return document;
  }

 private:
  /// Whether the parser keeps `parsed`: false for a result, once it is handed on.
  bool keep(int depth, Json::parse_event_t event, const Json& parsed) {
    using Event = Json::parse_event_t;
    if (depth == 1 && event == Event::key) {
      m_key = parsed.get<std::string>();
    } else if (depth == 1 && event == Event::value && (m_key == "format" || m_key == "version")) {
      m_header[m_key] = parsed;
    } else if (depth == 2 && m_key == "results" &&
               (event == Event::object_end || event == Event::array_end || event == Event::value)) {
      if (!m_headerChecked) checkHeader(m_header);
      m_headerChecked = true;
      addResult(parsed);
      return false;
    }
    return true;
  }

  /// Adds a result to its test; the results of one test follow each other.
  void addResult(const Json& json) {
    std::string test = bytesOf(json.at("test"));
    const std::size_t testIndex = wholeNumber<std::size_t>(json.at("test_index"));
    if (!m_test || m_test->testIndex != testIndex || m_test->test != test) {
      if (m_test) m_reader.addTest(std::move(*m_test));
      m_test = TestOutcome{std::move(test), {}, std::nullopt, testIndex};
    }
    // A test without masters is known by its results: none, or only outputs that no master checks.
    const ResultKind kind = kindNamed(json.at("kind").get<std::string>());
    if (kind != ResultKind::NoMasters) m_test->results.push_back(readResult(json, kind));
  }

  ResultsReader& m_reader;
  std::string m_key;  ///< the last key of the document's own object
  Json m_header = Json::object();
  bool m_headerChecked = false;
  std::optional<TestOutcome> m_test;  ///< the test whose results are being read
};

ResultsReader::ResultsReader(KeptTests kept) {
  if (kept == KeptTests::WhatTheHtmlReportShows) m_shown.emplace(m_model);
}

void ResultsReader::addTest(TestOutcome test) {
  if (m_shown) {
    m_shown->add(std::move(test));
  } else {
    m_model.tests.push_back(std::move(test));
  }
}

void ResultsReader::read(const std::string& name, std::istream& in) {
  try {
    const Json document = Document(*this).parse(in);
    const Json& run = document.at("run");
    addRun(m_model, run, m_documents == 0);
    addRunTotals(m_model, run);
  } catch (const std::exception& error) {
    throw ReviewInputError("cannot read the results '" + name + "': " + error.what());
  }
  ++m_documents;
}

ReviewModel ResultsReader::finish() {
  if (m_documents > 1 && m_model.shards.size() != m_documents)
    throw ReviewInputError("only shards of one suite can be merged, and a results file holds a whole run");
  if (m_documents > 1) m_model.acceptCommand = withoutShard(m_model.acceptCommand);
  if (m_shown) m_shown->finish();
  putInSuiteOrder(m_model);
  return std::move(m_model);
}

}  // namespace mxcli
