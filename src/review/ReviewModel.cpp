/*
 * Supplies the parts that ResultsReader fills while it reads results. RuleMatchTotals sums matches
 * per format, rule and pattern. countsOf creates per-format counts on first use. ShownTests sends
 * every test that needs review straight into the model, but buffers passing tests and keeps only
 * the first kOtherResultsListed in suite order, counting the rows of the rest. merge runs
 * documents through a ResultsReader that keeps every test.
 */
#include "review/ReviewModel.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <utility>

#include "review/ResultsReader.h"

namespace mxcli {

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
  // m_indexes maps each key to its position in m_totals. For example, add("xml","ws","p",3)
  // followed by add("xml","ws","p",4) leaves a single total of 7.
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
  // Sorting moves the totals, so every index is rebuilt; otherwise a later add would increase the
  // wrong total.
  for (std::size_t index = 0; index < m_totals.size(); ++index)
    m_indexes[std::tie(m_totals[index].format, m_totals[index].rule, m_totals[index].pattern)] = index;
}

KindCounts zeroCounts() {
  KindCounts counts;
  // Every kind starts at 0, so each format lists all kinds, including those it never gave.
  for (ResultKind kind : everyResultKind()) counts[kind] = 0;
  return counts;
}

// The search is linear and keeps formats in first-seen order. The returned reference may become
// invalid once another new format is added.
KindCounts& ReviewModel::countsOf(const std::string& format) {
  const auto found = std::find_if(countsByFormat.begin(), countsByFormat.end(),
                                  [&](const FormatCounts& counts) { return counts.format == format; });
  if (found != countsByFormat.end()) return found->counts;
  countsByFormat.push_back({format, zeroCounts()});
  return countsByFormat.back().counts;
}

namespace {

/// The number of rows the list of other results gives a test without failures.
std::size_t otherRows(const TestOutcome& test) { return test.results.empty() ? 1 : test.results.size(); }

bool bySuiteOrder(const TestOutcome& left, const TestOutcome& right) {
  return left.testIndex < right.testIndex;
}

}  // namespace

// A test goes straight into the model if any of its results needs review; otherwise it waits among
// the passing tests.
void ShownTests::add(TestOutcome test) {
  const bool failed = std::any_of(test.results.begin(), test.results.end(),
                                  [](const ResultRecord& result) { return result.needsReview(); });
  if (failed) {
    m_model.tests.push_back(std::move(test));
    return;
  }
  m_passing.push_back(std::move(test));
  // Trimming only once the buffer reaches twice the limit bounds memory. With a limit of 100, the
  // 200th passing test triggers a sort that keeps 100 of them.
  if (m_passing.size() >= 2 * kOtherResultsListed) trimPassing();
}

void ShownTests::trimPassing() {
  // Each shard lists its tests in suite order: a stable sort keeps a test given twice in place.
  std::stable_sort(m_passing.begin(), m_passing.end(), bySuiteOrder);
  if (m_passing.size() <= kOtherResultsListed) return;
  // The rows of the dropped tests are counted with otherRows, so a test without results counts as
  // one row.
  for (auto left = m_passing.begin() + kOtherResultsListed; left != m_passing.end(); ++left)
    m_model.otherResultsNotKept += otherRows(*left);
  m_passing.erase(m_passing.begin() + kOtherResultsListed, m_passing.end());
}

void ShownTests::finish() {
  // The last trim is needed because the buffer may hold between kOtherResultsListed and twice that
  // many tests.
  trimPassing();
  std::vector<TestOutcome>& tests = m_model.tests;
  tests.insert(tests.end(), std::make_move_iterator(m_passing.begin()),
               std::make_move_iterator(m_passing.end()));
  m_passing.clear();
  // The sort only compares testIndex, so stability keeps a test given twice in its arrival order.
  std::stable_sort(tests.begin(), tests.end(), bySuiteOrder);
}

ReviewModel ReviewModel::merge(const std::vector<std::pair<std::string, std::string>>& documents) {
  // With KeptTests::Every nothing is trimmed. Read and finish errors propagate as ReviewInputError
  // naming the document.
  ResultsReader reader(KeptTests::Every);
  for (const auto& [name, contents] : documents) {
    std::istringstream document(contents);
    reader.read(name, document);
  }
  return reader.finish();
}

}  // namespace mxcli
