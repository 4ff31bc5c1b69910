#include "review/ReviewJson.h"

#include <utility>

#include "review/JsonNumber.h"

namespace mxcli {
namespace {

using Json = nlohmann::ordered_json;

Json optionalText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }
Json optionalNumber(const std::optional<std::size_t>& number) { return number ? Json(*number) : Json(); }

std::optional<std::string> readOptionalText(const Json& json) {
  if (json.is_null()) return std::nullopt;
  return json.get<std::string>();
}
std::optional<std::size_t> readOptionalNumber(const Json& json) {
  if (json.is_null()) return std::nullopt;
  return wholeNumber<std::size_t>(json);
}

Json placeJson(const TextPlace& place) { return {{"line", place.line}, {"column", place.column}}; }
TextPlace readPlace(const Json& json) {
  return {wholeNumber<std::size_t>(json.at("line")), wholeNumber<std::size_t>(json.at("column"))};
}

DiffRow::Op readOp(const std::string& name) {
  for (DiffRow::Op op : {DiffRow::Op::Same, DiffRow::Op::Removed, DiffRow::Op::Added, DiffRow::Op::Changed,
                         DiffRow::Op::Skipped}) {
    if (name == nameOf(op)) return op;
  }
  throw Json::other_error::create(501, "unknown diff row operation " + name, nullptr);
}

Json diffJson(const TextDiff& diff, bool normalized) {
  Json rows = Json::array();
  for (const DiffRow& row : diff.rows) {
    rows.push_back({{"op", nameOf(row.op)},
                    {"master", optionalText(row.master)},
                    {"actual", optionalText(row.actual)},
                    {"master_line", optionalNumber(row.masterLine)},
                    {"actual_line", optionalNumber(row.actualLine)},
                    {"count", row.op == DiffRow::Op::Skipped ? Json(row.count) : Json()}});
  }
  Json omitted;
  if (!diff.omittedWhy.empty())
    omitted = {{"differences", diff.omittedDifferences}, {"why", diff.omittedWhy}};
  return {{"compared", normalized ? "normalized" : "as stored"},
          {"unit", diff.unit},
          {"differences", diff.differences},
          {"rows", std::move(rows)},
          {"omitted", std::move(omitted)},
          {"key", diff.key}};
}

TextDiff readDiff(const Json& json) {
  TextDiff diff;
  diff.unit = json.at("unit").get<std::string>();
  diff.differences = wholeNumber<std::size_t>(json.at("differences"));
  for (const Json& row : json.at("rows")) {
    DiffRow read;
    read.op = readOp(row.at("op").get<std::string>());
    read.master = readOptionalText(row.at("master"));
    read.actual = readOptionalText(row.at("actual"));
    read.masterLine = readOptionalNumber(row.at("master_line"));
    read.actualLine = readOptionalNumber(row.at("actual_line"));
    read.count = readOptionalNumber(row.at("count")).value_or(0);
    diff.rows.push_back(std::move(read));
  }
  if (!json.at("omitted").is_null()) {
    diff.omittedDifferences = wholeNumber<std::size_t>(json["omitted"].at("differences"));
    diff.omittedWhy = json["omitted"].at("why").get<std::string>();
  }
  diff.key = json.at("key").get<std::string>();
  return diff;
}

Json sideJson(std::size_t matches, std::int64_t bytesRemoved) {
  return {{"matches", matches}, {"bytes_removed", bytesRemoved}};
}

}  // namespace

Json failureJson(const Review& review) {
  Json rules;
  for (const RuleEffectRecord& rule : review.rules) {
    rules.push_back({{"rule", rule.rule},
                     {"pattern", rule.pattern},
                     {"master", sideJson(rule.masterMatches, rule.masterBytesRemoved)},
                     {"actual", sideJson(rule.actualMatches, rule.actualBytesRemoved)}});
  }
  Json first;
  if (review.firstDifference) {
    first = {{"master", placeJson(review.firstDifference->master)},
             {"actual", placeJson(review.firstDifference->actual)}};
  }
  Json figures;
  for (const MxDiffVmdFigure& figure : review.figures) {
    figures.push_back({{"figure", figure.name},
                       {"master", figure.master},
                       {"actual", figure.actual},
                       {"tolerance", figure.tolerance},
                       {"within", figure.within}});
  }
  return {{"first_difference", std::move(first)},
          {"diff", review.diff ? diffJson(*review.diff, review.diffOfNormalizedTexts) : Json()},
          {"rules", std::move(rules)},
          {"figures", std::move(figures)}};
}

Json toJson(const Review& review) {
  Json json = failureJson(review);
  Json matches = Json::array();
  for (const RuleMatchCount& count : review.ruleMatches)
    matches.push_back({{"rule", count.rule}, {"pattern", count.pattern}, {"matches", count.matches}});
  Json sizes;
  if (review.sizes) {
    sizes = {{"master_bytes", review.sizes->masterBytes},
             {"master_removed", review.sizes->masterRemoved},
             {"actual_bytes", review.sizes->actualBytes},
             {"actual_removed", review.sizes->actualRemoved}};
  }
  json["sizes"] = std::move(sizes);
  json["rule_matches"] = std::move(matches);
  return json;
}

Review reviewFromJson(const Json& json) {
  Review review;
  if (!json.at("first_difference").is_null()) {
    review.firstDifference = FirstDifference{readPlace(json["first_difference"].at("master")),
                                             readPlace(json["first_difference"].at("actual"))};
  }
  if (!json.at("diff").is_null()) {
    review.diff = readDiff(json["diff"]);
    review.diffOfNormalizedTexts = json["diff"].at("compared") == "normalized";
  }
  if (!json.at("rules").is_null()) {
    for (const Json& rule : json["rules"]) {
      review.rules.push_back({rule.at("rule").get<std::string>(), rule.at("pattern").get<std::string>(),
                              wholeNumber<std::size_t>(rule.at("master").at("matches")),
                              wholeNumber<std::int64_t>(rule.at("master").at("bytes_removed")),
                              wholeNumber<std::size_t>(rule.at("actual").at("matches")),
                              wholeNumber<std::int64_t>(rule.at("actual").at("bytes_removed"))});
    }
  }
  // Results written before figures were reported have none.
  if (json.contains("figures") && !json["figures"].is_null()) {
    for (const Json& figure : json["figures"]) {
      review.figures.push_back(
          {figure.at("figure").get<std::string>(), figure.at("master").get<std::string>(),
           figure.at("actual").get<std::string>(), wholeNumber<unsigned int>(figure.at("tolerance")),
           figure.at("within").get<bool>()});
    }
  }
  if (!json.at("sizes").is_null()) {
    const Json& sizes = json["sizes"];
    review.sizes = NormalizedSizes{wholeNumber<std::size_t>(sizes.at("master_bytes")),
                                   wholeNumber<std::size_t>(sizes.at("master_removed")),
                                   wholeNumber<std::size_t>(sizes.at("actual_bytes")),
                                   wholeNumber<std::size_t>(sizes.at("actual_removed"))};
  }
  for (const Json& count : json.at("rule_matches"))
    review.ruleMatches.push_back({count.at("rule").get<std::string>(), count.at("pattern").get<std::string>(),
                                  wholeNumber<std::uint64_t>(count.at("matches"))});
  return review;
}

}  // namespace mxcli
