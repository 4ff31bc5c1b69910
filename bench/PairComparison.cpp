/*
 * Runs one timed comparison for the benchmark's --run child process. It finds the named pattern
 * list and builds its rules first, then times only MxDiffLib::textFileComparison. Looking up the
 * list and building the rules therefore stay outside the measured seconds.
 */
#include "PairComparison.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "mxdiff/mxdiff.h"

PairComparison::Outcome PairComparison::run(const std::string& list, const std::string& master,
                                            const std::string& actual) {
  const std::vector<MxDiffEngineDefinitions::NamedPatternIds>& lists =
      MxDiffEngineDefinitions::patternLists();
  const auto named =
      std::find_if(lists.begin(), lists.end(), [&](const auto& entry) { return entry.name == list; });
  // The match is exact and case-sensitive, so "HTML" is not found.
  if (named == lists.end()) throw std::invalid_argument("no pattern list " + list);
  const MxDiffNormalizationPatternsHolder holder;
  const MxDiffNormalizationPatternList rules = MxDiffEngineDefinition::getPatterns(*named->ids);
  const auto start = std::chrono::steady_clock::now();
  // The engines will run this through their performDiff.
  const std::unique_ptr<MxDiffResult> result =
      MxDiffLib::textFileComparison(master, actual, rules, false, nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {result->isPassed(), seconds};
}
