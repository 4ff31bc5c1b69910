#include "PairComparison.h"

#include <chrono>
#include <memory>
#include <stdexcept>

#include "mxdiff/mxdiff.h"
#include "support/EnginePatternLists.h"

PairComparison::Outcome PairComparison::run(const std::string& list, const std::string& master,
                                            const std::string& actual) {
  const EnginePatternList* ids = findEnginePatternList(list.c_str());
  if (!ids) throw std::invalid_argument("no pattern list " + list);
  const MxDiffNormalizationPatternsHolder holder;
  const MxDiffNormalizationPatternList rules = catalogueRules(ids->ids);
  const auto start = std::chrono::steady_clock::now();
  // The engines will run this through their performDiff.
  const std::unique_ptr<MxDiffResult> result =
      MxDiffLib::textFileComparison(master, actual, rules, false, nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {result->isPassed(), seconds};
}
