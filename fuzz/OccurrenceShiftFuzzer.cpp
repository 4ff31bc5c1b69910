// The lists of where literals occur that large texts keep while rules rewrite
// them, on arbitrary texts over a few letters, arbitrary matches (adjacent,
// empty, at both ends) and replacements, for up to three rewrites in a row.
// Property: after every rewrite, a literal still listed is listed at exactly
// the positions where a fresh count finds it in the rewritten text; the
// searches of later rules go through these lists, so a wrong list would
// change cleansing results.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzInput.h"
#include "mxdiff/detail/MxDiffKnownOccurrences.h"
#include "mxdiff/detail/MxDiffOccurrenceShift.h"
#include "support/OccurrenceRewrites.h"

using occurrence_rewrites::everyOccurrence;
using occurrence_rewrites::kLetterCount;
using occurrence_rewrites::kLetters;
using occurrence_rewrites::literals;
using occurrence_rewrites::Match;
using occurrence_rewrites::Positions;
using occurrence_rewrites::replacements;
using occurrence_rewrites::rewritten;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::u16string text;
  for (const char byte : provider.ConsumeRandomLengthString(size)) {
    text += kLetters[static_cast<unsigned char>(byte) % kLetterCount];
  }
  MxDiffKnownOccurrences occurrences;
  occurrences.startSurvey(literals());
  occurrences.survey(text.data(), text.size());
  for (int rule = 0; rule < 3 && provider.remaining_bytes() > 0; ++rule) {
    const std::u16string& replacement =
        replacements()[provider.ConsumeIntegralInRange<std::size_t>(0, replacements().size() - 1)];
    // Matches in order, without overlap; at most one empty match at a place.
    std::vector<Match> matches;
    std::size_t at = provider.ConsumeIntegralInRange<std::size_t>(0, 8);
    while (at <= text.size() && provider.remaining_bytes() > 0) {
      const std::size_t end = std::min(text.size(), at + provider.ConsumeIntegralInRange<std::size_t>(0, 6));
      matches.emplace_back(at, end);
      at = end + provider.ConsumeIntegralInRange<std::size_t>(end == at ? 1 : 0, 24);
    }
    std::u16string result = rewritten(text, matches, replacement);

    MxDiffOccurrenceShift shift(occurrences, text.data(), text.size(), replacement);
    for (const auto& [start, end] : matches) shift.match(start, end);
    shift.finish(result.data(), result.size());
    text = std::move(result);
    for (const MxDiffUnicodeLiteral& literal : literals()) {
      const Positions* listed = occurrences.find(literal.getText());
      fuzz::check(!listed || *listed == everyOccurrence(literal, text),
                  "a listed literal is listed where it occurs in the rewritten text");
    }
  }
  return 0;
}
