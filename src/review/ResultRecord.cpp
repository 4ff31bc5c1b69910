/*
 * Gives each ResultKind a console description and a JSON name from one table, finds a kind by its
 * JSON name, tells which kinds need review, and compares records and test outcomes. A compile-time
 * check keeps one row per kind. That is what lets wordsOf dereference find_if's result without
 * testing for the end.
 */
#include "review/ResultRecord.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace mxcli {

namespace {

struct KindWords {
  ResultKind kind;
  const char* description;  ///< on the console, in JUnit messages
  const char* name;         ///< in the JSON report
};

// In the order reports list the kinds.
constexpr KindWords kKindWords[] = {
    {ResultKind::Pass, "passed", "pass"},
    {ResultKind::ContentsDiffer, "contents differ", "fail"},
    {ResultKind::ContentsDifferNormalized, "contents differ after normalization", "fail-normalized"},
    {ResultKind::NotEquivalent, "not equivalent", "not-equivalent"},
    {ResultKind::MissingMaster, "missing master", "missing-master"},
    {ResultKind::MissingActual, "missing actual", "missing-actual"},
    {ResultKind::CouldNotCompare, "could not compare", "error"},
    {ResultKind::Error, "error", "engine-error"},
    {ResultKind::NewOutput, "no master", "new"},
    {ResultKind::NoMasters, "no masters", "no-masters"},
    {ResultKind::NotRun, "not verified", "not-run"},
};

// Takes the kinds to be numbered from 0 up to NotRun. Each value must appear in exactly one row,
// and the row count must equal the number of values, so a duplicate, missing or extra row fails
// the build.
constexpr bool everyKindHasOneRow() {
  for (int kind = 0; kind <= static_cast<int>(ResultKind::NotRun); ++kind) {
    int rows = 0;
    for (const KindWords& words : kKindWords) rows += static_cast<int>(words.kind) == kind ? 1 : 0;
    if (rows != 1) return false;
  }
  return std::size(kKindWords) == static_cast<std::size_t>(ResultKind::NotRun) + 1;
}
static_assert(everyKindHasOneRow(), "each result kind has exactly one row of words");

const KindWords& wordsOf(ResultKind kind) {
  return *std::find_if(std::begin(kKindWords), std::end(kKindWords),
                       [kind](const KindWords& words) { return words.kind == kind; });
}

}  // namespace

const char* describe(ResultKind kind) { return wordsOf(kind).description; }

const char* nameOf(ResultKind kind) { return wordsOf(kind).name; }

// The match is exact: an unknown name, or one that differs only in case, gives nothing.
std::optional<ResultKind> resultKindNamed(std::string_view name) {
  for (const KindWords& words : kKindWords) {
    if (name == words.name) return words.kind;
  }
  return std::nullopt;
}

// Every failure, missing file, error and new output needs review.
bool needsReview(ResultKind kind) {
  return kind != ResultKind::Pass && kind != ResultKind::NoMasters && kind != ResultKind::NotRun;
}

const std::vector<ResultKind>& everyResultKind() {
  // Built once, in table order.
  static const std::vector<ResultKind> kinds = [] {
    std::vector<ResultKind> all;
    for (const KindWords& words : kKindWords) all.push_back(words.kind);
    return all;
  }();
  return kinds;
}

// seconds, parseMessages and excerpt are left out, so two records of the same results that were
// timed differently compare equal.
bool ResultRecord::operator==(const ResultRecord& other) const {
  return std::tie(format, kind, master, actual, reason, errorMessage, errorDetail, review, pending) ==
         std::tie(other.format, other.kind, other.master, other.actual, other.reason, other.errorMessage,
                  other.errorDetail, other.review, other.pending);
}

bool TestOutcome::operator==(const TestOutcome& other) const {
  return std::tie(test, testIndex, results) == std::tie(other.test, other.testIndex, other.results);
}

// An outcome with no results also counts, since all_of is true on an empty range.
bool TestOutcome::hasNoMasters() const {
  return std::all_of(results.begin(), results.end(),
                     [](const ResultRecord& result) { return result.kind == ResultKind::NewOutput; });
}

}  // namespace mxcli
