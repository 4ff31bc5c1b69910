#include "review/ResultRecord.h"

#include <algorithm>
#include <iterator>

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
};

constexpr bool everyKindHasOneRow() {
  for (int kind = 0; kind <= static_cast<int>(ResultKind::NewOutput); ++kind) {
    int rows = 0;
    for (const KindWords& words : kKindWords) rows += static_cast<int>(words.kind) == kind ? 1 : 0;
    if (rows != 1) return false;
  }
  return std::size(kKindWords) == static_cast<std::size_t>(ResultKind::NewOutput) + 1;
}
static_assert(everyKindHasOneRow(), "each result kind has exactly one row of words");

const KindWords& wordsOf(ResultKind kind) {
  return *std::find_if(std::begin(kKindWords), std::end(kKindWords),
                       [kind](const KindWords& words) { return words.kind == kind; });
}

}  // namespace

const char* describe(ResultKind kind) { return wordsOf(kind).description; }

const char* nameOf(ResultKind kind) { return wordsOf(kind).name; }

const std::vector<ResultKind>& everyResultKind() {
  static const std::vector<ResultKind> kinds = [] {
    std::vector<ResultKind> all;
    for (const KindWords& words : kKindWords) all.push_back(words.kind);
    return all;
  }();
  return kinds;
}

const std::vector<std::string>& everyKindName() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const KindWords& words : kKindWords) all.emplace_back(words.name);
    all.emplace_back(kNoMastersName);
    all.emplace_back(kNotRunName);
    return all;
  }();
  return names;
}

std::optional<ResultKind> resultKindNamed(const std::string& name) {
  const auto found = std::find_if(std::begin(kKindWords), std::end(kKindWords),
                                  [&name](const KindWords& words) { return name == words.name; });
  if (found == std::end(kKindWords)) return std::nullopt;
  return found->kind;
}

std::string describeKindNamed(const std::string& name) {
  if (const std::optional<ResultKind> kind = resultKindNamed(name)) return describe(*kind);
  if (name == kNoMastersName) return "no masters";
  if (name == kNotRunName) return "not verified";
  return name;
}

bool TestOutcome::hasNoMasters() const {
  return std::all_of(results.begin(), results.end(),
                     [](const ResultRecord& result) { return result.kind == ResultKind::NewOutput; });
}

}  // namespace mxcli
