/*
 * Compares texts, numbers and VMD figures given in memory rather than as files, and each
 * comparison returns one Outcome named "master" and "actual". Text comparison builds the user
 * rules into patterns, runs the library's buffer comparison and collects its outcome. Numbers and
 * VMD figures turn a non-empty reason into Differs. Each comparison runs under guarded, so a
 * std::exception becomes an Error outcome while bad_alloc still propagates.
 */
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/compare/MxDiffUserRule.h"
#include "mxdiff/compare/MxDiffVmdFigures.h"
#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/facade/OutcomeCollector.h"
#include "mxdiff/verify.h"

namespace mxdiff {
namespace {

// The names the outcomes of texts compared in memory give them.
constexpr const char* kMaster = "master";
constexpr const char* kActual = "actual";

Outcome outcomeOf(Outcome::Kind kind, std::string reason) {
  Outcome outcome;
  outcome.kind = kind;
  outcome.master = kMaster;
  outcome.actual = kActual;
  outcome.reason = std::move(reason);
  return outcome;
}

Outcome verdict(const std::string& why) {
  // An empty reason means no difference. An empty string gives Pass with no reason, while any
  // other text gives Differs carrying that text.
  return why.empty() ? outcomeOf(Outcome::Kind::Pass, {}) : outcomeOf(Outcome::Kind::Differs, why);
}

std::unique_ptr<char[]> textBuffer(std::string_view text) {
  // The buffer gets one extra byte for the terminating NUL, so a 5-byte text yields a 6-byte
  // buffer.
  auto buffer = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(buffer.get(), text.data(), text.size());
  buffer[text.size()] = '\0';
  return buffer;
}

// Runs `compare`; an error it raises (other than exhausted memory) is the
// outcome instead.
template <class Compare>
Outcome guarded(Compare&& compare) {
  try {
    return compare();
  } catch (const std::bad_alloc&) {
    // Rethrown, so that exhausted memory escapes to the caller instead of being reported as a
    // comparison error.
    throw;
  } catch (const std::exception& error) {
    return outcomeOf(Outcome::Kind::Error, error.what());
  }
}

}  // namespace

Outcome compareTexts(std::string_view master, std::string_view actual, const std::vector<Rule>& rules) {
  return guarded([&] {
    // owned keeps each built rule alive until the comparison ends, while patterns holds the same
    // objects as raw pointers, in the rules' order.
    std::vector<std::unique_ptr<MxDiffNormalizationPattern>> owned;
    MxDiffNormalizationPatternList patterns;
    for (const Rule& rule : rules) {
      owned.push_back(MxDiffUserRule::build(rule.name, rule.pattern, rule.replacement));
      patterns.push_back(owned.back().get());
    }
    facade::OutcomeCollector collector;
    collector.useTexts(std::string(master), std::string(actual));
    std::unique_ptr<char[]> masterBuffer = textBuffer(master);
    std::unique_ptr<char[]> actualBuffer = textBuffer(actual);
    const std::unique_ptr<MxDiffResult> result =
        MxDiffLib::textBufferComparison(kMaster, kActual, masterBuffer, actualBuffer, patterns, false);
    result->notifyListener(collector);
    // The outcome that the result reported to the collector first is the answer.
    return collector.take().front();
  });
}

Outcome compareNumbers(std::string_view master, std::string_view actual, int significantDigits) {
  return guarded([&] {
    const MxDiffFloatComparison comparison(significantDigits);
    // The std::string copies give the comparison NUL-terminated C strings, which a string_view
    // does not guarantee.
    return verdict(comparison.whyDifferent(std::string(master).c_str(), std::string(actual).c_str()));
  });
}

Outcome compareVmd(std::string_view master, std::string_view actual, const VmdTolerances& tolerances) {
  return guarded([&] {
    return verdict(
        MxDiffVmdFigure::whyDifferent(master, actual, {tolerances.virtualObjects, tolerances.pageOuts}));
  });
}

}  // namespace mxdiff
