// The lists of where literals occur that large texts keep while rules rewrite
// them, on arbitrary texts over a few letters, arbitrary matches (adjacent,
// empty, at both ends) and replacements, for up to three rewrites in a row.
// Property: after every rewrite, a literal still listed is listed at exactly
// the positions where a fresh count finds it in the rewritten text; the
// searches of later rules go through these lists, so a wrong list would
// change cleansing results.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzInput.h"
#include "mxdiff/compare/MxDiffKnownOccurrences.h"
#include "mxdiff/compare/MxDiffOccurrenceShift.h"

namespace {

using Positions = MxDiffKnownOccurrences::Positions;

// Some overlap themselves, so that the occurrences new joins make overlap.
const std::vector<MxDiffUnicodeLiteral>& literals() {
  static const std::vector<MxDiffUnicodeLiteral> surveyed = {
      MxDiffUnicodeLiteral(u"ab"),   MxDiffUnicodeLiteral(u"abc"), MxDiffUnicodeLiteral(u"bca d"),
      MxDiffUnicodeLiteral(u"ee"),   MxDiffUnicodeLiteral(u"eee"), MxDiffUnicodeLiteral(u"dada"),
      MxDiffUnicodeLiteral(u"aaaa"), MxDiffUnicodeLiteral(u"g")};
  return surveyed;
}

const std::u16string kReplacements[] = {u"", u"a", u"b", u"ca", u"e", u"ee", u"da", u"aa", u"abc", u"xyzw"};
constexpr char16_t kLetters[] = u"abcdeg ";

Positions everyOccurrence(const MxDiffUnicodeLiteral& literal, const std::u16string& text) {
  Positions positions;
  for (std::size_t at = literal.findIn(text.data(), text.size(), 0); at != MxDiffUnicodeLiteral::npos;
       at = literal.findIn(text.data(), text.size(), at + 1)) {
    positions.push_back(static_cast<std::uint32_t>(at));
  }
  return positions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::u16string text;
  for (const char byte : provider.ConsumeRandomLengthString(size)) {
    text += kLetters[static_cast<unsigned char>(byte) % (sizeof(kLetters) / sizeof(kLetters[0]) - 1)];
  }
  MxDiffKnownOccurrences occurrences;
  occurrences.startSurvey(literals());
  occurrences.survey(text.data(), text.size());
  for (int rule = 0; rule < 3 && provider.remaining_bytes() > 0; ++rule) {
    const std::u16string& replacement =
        kReplacements[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(kReplacements) - 1)];
    // Matches in order, without overlap; at most one empty match at a place.
    std::vector<std::pair<std::size_t, std::size_t>> matches;
    std::size_t at = provider.ConsumeIntegralInRange<std::size_t>(0, 8);
    while (at <= text.size() && provider.remaining_bytes() > 0) {
      const std::size_t end = std::min(text.size(), at + provider.ConsumeIntegralInRange<std::size_t>(0, 6));
      matches.emplace_back(at, end);
      at = end + provider.ConsumeIntegralInRange<std::size_t>(end == at ? 1 : 0, 24);
    }
    std::u16string result;
    std::size_t kept = 0;
    for (const auto& [start, end] : matches) {
      result.append(text, kept, start - kept);
      result += replacement;
      kept = end;
    }
    result.append(text, kept, std::u16string::npos);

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
