/*
 * Turns a Review into the JSON that the reports and the worker processes exchange, and back again.
 * failureJson writes the four failure parts, and toJson appends sizes and rule matches to them.
 * reviewFromJson reads either shape as long as every key except "figures" is present, so a caller
 * holding only failureJson output must supply "sizes" and "rule_matches" itself. Texts go out
 * through jsonSafeText and come back through bytesOfJsonSafeText. Review equality is decided by
 * comparing the two toJson documents.
 */
#include "review/ReviewJson.h"

#include <utility>

#include "review/JsonNumber.h"
#include "review/JsonText.h"

namespace mxcli {
namespace {

using Json = nlohmann::ordered_json;

// Every string field is written with safe and read with bytesOf, so the two must stay paired.
// Because bytesOf uses get<std::string>, it throws a nlohmann type error for null or for any value
// that is not a string.
Json safe(const std::string& bytes) { return jsonSafeText(bytes); }
std::string bytesOf(const Json& json) { return bytesOfJsonSafeText(json.get<std::string>()); }

// Null stands for an absent optional, so a present empty text is written as "" and stays distinct
// from none.
Json optionalText(const std::optional<std::string>& text) { return text ? safe(*text) : Json(); }
Json optionalNumber(const std::optional<std::size_t>& number) { return number ? Json(*number) : Json(); }

// Null reads back as none; any other value must be a string, or reading it throws.
std::optional<std::string> readOptionalText(const Json& json) {
  if (json.is_null()) return std::nullopt;
  return bytesOf(json);
}
std::optional<std::size_t> readOptionalNumber(const Json& json) {
  if (json.is_null()) return std::nullopt;
  return wholeNumber<std::size_t>(json);
}

// Both numbers are counted from 1, as TextPlace keeps them. readPlace has no defaults: a missing
// "line" or "column" throws out_of_range through at().
Json placeJson(const TextPlace& place) { return {{"line", place.line}, {"column", place.column}}; }
TextPlace readPlace(const Json& json) {
  return {wholeNumber<std::size_t>(json.at("line")), wholeNumber<std::size_t>(json.at("column"))};
}

// Looks the name up by nameOf among the listed operations, so an operation added to DiffRow::Op
// must also be listed here, or its rows cannot be read back.
DiffRow::Op readOp(const std::string& name) {
  for (DiffRow::Op op : {DiffRow::Op::Same, DiffRow::Op::Removed, DiffRow::Op::Added, DiffRow::Op::Changed,
                         DiffRow::Op::Skipped}) {
    if (name == nameOf(op)) return op;
  }
  // Raised as a json exception so that callers handle it like any other malformed document.
  throw Json::other_error::create(501, "unknown diff row operation " + name, nullptr);
}

DiffUnit readUnit(const std::string& name) {
  for (DiffUnit unit : {DiffUnit::Lines, DiffUnit::Tokens}) {
    if (name == nameOf(unit)) return unit;
  }
  throw Json::other_error::create(501, "unknown diff unit " + name, nullptr);
}

// The "count" field is a number only for Skipped rows and null for every other row. For example, a
// Skipped row with count 12 writes "count": 12, while a Same row writes null.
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
  // The reason decides the shape: with an empty omittedWhy, "omitted" is null and
  // omittedDifferences is not written at all.
  Json omitted;
  if (!diff.omittedWhy.empty())
    omitted = {{"differences", diff.omittedDifferences}, {"why", diff.omittedWhy}};
  return {{"compared", normalized ? "normalized" : "as stored"},
          {"unit", nameOf(diff.unit)},
          {"differences", diff.differences},
          {"rows", std::move(rows)},
          {"omitted", std::move(omitted)},
          {"key", diff.key}};
}

// Every key is required here; "compared" is read by reviewFromJson instead.
TextDiff readDiff(const Json& json) {
  TextDiff diff;
  diff.unit = readUnit(json.at("unit").get<std::string>());
  diff.differences = wholeNumber<std::size_t>(json.at("differences"));
  for (const Json& row : json.at("rows")) {
    DiffRow read;
    read.op = readOp(row.at("op").get<std::string>());
    read.master = readOptionalText(row.at("master"));
    read.actual = readOptionalText(row.at("actual"));
    read.masterLine = readOptionalNumber(row.at("master_line"));
    read.actualLine = readOptionalNumber(row.at("actual_line"));
    // A null count, written for every row that is not Skipped, comes back as 0.
    read.count = readOptionalNumber(row.at("count")).value_or(0);
    diff.rows.push_back(std::move(read));
  }
  if (!json.at("omitted").is_null()) {
    diff.omittedDifferences = wholeNumber<std::size_t>(json["omitted"].at("differences"));
    // omittedWhy and key are read with plain get because diffJson writes them without safe.
    diff.omittedWhy = json["omitted"].at("why").get<std::string>();
  }
  diff.key = json.at("key").get<std::string>();
  return diff;
}

// Both sides of a rule use this shape, so reviewFromJson reads them with the same keys.
Json sideJson(std::size_t matches, std::int64_t bytesRemoved) {
  return {{"matches", matches}, {"bytes_removed", bytesRemoved}};
}

}  // namespace

Json failureJson(const Review& review) {
  // A default Json is null and push_back turns it into an array, so a review without rules writes
  // null rather than []. reviewFromJson reads both as empty, and the same holds for figures.
  Json rules;
  for (const RuleEffectRecord& rule : review.rules) {
    rules.push_back({{"rule", safe(rule.rule)},
                     {"pattern", safe(rule.pattern)},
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
    figures.push_back({{"figure", safe(figure.name)},
                       {"master", safe(figure.master)},
                       {"actual", safe(figure.actual)},
                       {"tolerance", figure.tolerance},
                       {"within", figure.within}});
  }
  return {{"first_difference", std::move(first)},
          {"diff", review.diff ? diffJson(*review.diff, review.diffOfNormalizedTexts) : Json()},
          {"rules", std::move(rules)},
          {"figures", std::move(figures)}};
}

// Builds on failureJson so the failure part has a single writer. "sizes" is null when absent, and
// "rule_matches" is always an array, [] when empty.
Json toJson(const Review& review) {
  Json json = failureJson(review);
  Json matches = Json::array();
  for (const RuleMatchCount& count : review.ruleMatches)
    matches.push_back(
        {{"rule", safe(count.rule)}, {"pattern", safe(count.pattern)}, {"matches", count.matches}});
  Json sizes;
  if (review.sizes) {
    sizes = {{"master_bytes", review.sizes->masterBytes},
             {"master_removed", review.sizes->masterRemoved},
             {"actual_bytes", review.sizes->actualBytes},
             {"actual_removed", review.sizes->actualRemoved}};
  }
  // ordered_json keeps insertion order, so these two keys follow the failure keys.
  json["sizes"] = std::move(sizes);
  json["rule_matches"] = std::move(matches);
  return json;
}

// Because of at(), a missing key other than "figures" throws out_of_range. ResultsReader therefore
// passes null sizes and an empty array for rule matches.
Review reviewFromJson(const Json& json) {
  Review review;
  if (!json.at("first_difference").is_null()) {
    review.firstDifference = FirstDifference{readPlace(json["first_difference"].at("master")),
                                             readPlace(json["first_difference"].at("actual"))};
  }
  if (!json.at("diff").is_null()) {
    review.diff = readDiff(json["diff"]);
    // Only the exact value "normalized" marks the diff as one of normalized texts; any other value
    // is taken as "as stored".
    review.diffOfNormalizedTexts = json["diff"].at("compared") == "normalized";
  }
  if (!json.at("rules").is_null()) {
    for (const Json& rule : json["rules"]) {
      review.rules.push_back({bytesOf(rule.at("rule")), bytesOf(rule.at("pattern")),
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
          {bytesOf(figure.at("figure")), bytesOf(figure.at("master")), bytesOf(figure.at("actual")),
           wholeNumber<unsigned int>(figure.at("tolerance")), figure.at("within").get<bool>()});
    }
  }
  if (!json.at("sizes").is_null()) {
    const Json& sizes = json["sizes"];
    review.sizes = NormalizedSizes{wholeNumber<std::size_t>(sizes.at("master_bytes")),
                                   wholeNumber<std::size_t>(sizes.at("master_removed")),
                                   wholeNumber<std::size_t>(sizes.at("actual_bytes")),
                                   wholeNumber<std::size_t>(sizes.at("actual_removed"))};
  }
  // Unlike rules and figures, "rule_matches" must be present.
  for (const Json& count : json.at("rule_matches"))
    review.ruleMatches.push_back({bytesOf(count.at("rule")), bytesOf(count.at("pattern")),
                                  wholeNumber<std::uint64_t>(count.at("matches"))});
  return review;
}

// Compares every part, including the order of rules and figures, and costs two whole
// serializations per comparison.
bool Review::operator==(const Review& other) const { return toJson(*this) == toJson(other); }

}  // namespace mxcli
