// A review as the worker processes send it, in JSON: every count survives the
// trip whatever its size, and a count that the review's field cannot hold is
// refused rather than wrapped round, cut or taken from a fraction.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "review/ReviewJson.h"

using mxcli::DiffRow;
using mxcli::Review;
using Json = nlohmann::ordered_json;

namespace {

constexpr auto kMostBytes = std::numeric_limits<std::size_t>::max();
constexpr auto kMostRemoved = std::numeric_limits<std::int64_t>::max();
constexpr auto kLeastRemoved = std::numeric_limits<std::int64_t>::min();

/// A review with every kind of count, each at an edge of its type.
Review sampleReview() {
  Review review;
  review.firstDifference = mxcli::FirstDifference{{3, 7}, {kMostBytes, 1}};
  mxcli::TextDiff diff;
  diff.unit = mxcli::DiffUnit::Lines;
  diff.differences = 2;
  diff.rows.push_back({DiffRow::Op::Changed, "<td>1,250</td>", "<td>1,520</td>", 3, kMostBytes, 0});
  diff.rows.push_back({DiffRow::Op::Skipped, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 40});
  diff.omittedDifferences = 1;
  diff.omittedWhy = "too many differences";
  review.diff = diff;
  review.diffOfNormalizedTexts = true;
  review.rules.push_back({"footer-time", "Printed \\d+", 1, kMostRemoved, kMostBytes, kLeastRemoved});
  review.figures.push_back({"page outs", "3", "9", std::numeric_limits<unsigned int>::max(), false});
  review.sizes = mxcli::NormalizedSizes{kMostBytes, 0, 1, 1};
  review.ruleMatches.push_back({"footer-time", "Printed \\d+", std::numeric_limits<std::uint64_t>::max()});
  return review;
}

TEST(CliReviewJson, EveryCountSurvivesTheTripAtTheEdgesOfItsType) {
  const Json sent = mxcli::toJson(sampleReview());
  EXPECT_EQ(mxcli::toJson(mxcli::reviewFromJson(Json::parse(sent.dump()))), sent);
}

TEST(CliReviewJson, CountsTheirFieldsCannotHoldAreRefused) {
  const struct {
    const char* field;
    Json value;
  } rows[] = {
      {"/first_difference/master/line", -1},
      {"/first_difference/actual/column", 9e99},
      {"/diff/differences", 2.5},
      {"/diff/rows/1/count", "40"},
      {"/diff/rows/0/actual_line", -3},
      {"/diff/omitted/differences", 1e19},
      {"/rules/0/master/matches", -1},
      {"/rules/0/master/bytes_removed", std::numeric_limits<std::uint64_t>::max()},
      {"/rules/0/actual/bytes_removed", -9e18 * 2},
      {"/figures/0/tolerance", std::uint64_t(std::numeric_limits<unsigned int>::max()) + 3},
      {"/figures/0/tolerance", -2},
      {"/sizes/master_bytes", true},
      {"/rule_matches/0/matches", -5},
  };
  const Json valid = mxcli::toJson(sampleReview());
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.field) + " = " + row.value.dump());
    Json document = valid;
    document.at(Json::json_pointer(row.field)) = row.value;
    EXPECT_THROW(mxcli::reviewFromJson(document), nlohmann::json::exception);
  }
}

}  // namespace
