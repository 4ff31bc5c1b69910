#pragma once

// What the tests and the fuzz target of the occurrence lists share: the
// literals surveyed, the replacements, a text rewritten by plain string
// operations and a fresh count of where a literal occurs. Header-only and
// free of the test framework, so that the fuzz target includes it too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mxdiff/detail/MxDiffKnownOccurrences.h"

namespace occurrence_rewrites {

using Positions = MxDiffKnownOccurrences::Positions;
using Match = std::pair<std::size_t, std::size_t>;

/// Literals over the letters of the generated texts; some overlap
/// themselves, so that the occurrences new joins make overlap.
inline const std::vector<MxDiffUnicodeLiteral>& literals() {
  static const std::vector<MxDiffUnicodeLiteral> surveyed = {
      MxDiffUnicodeLiteral(u"ab"),   MxDiffUnicodeLiteral(u"abc"), MxDiffUnicodeLiteral(u"bca d"),
      MxDiffUnicodeLiteral(u"ee"),   MxDiffUnicodeLiteral(u"eee"), MxDiffUnicodeLiteral(u"dada"),
      MxDiffUnicodeLiteral(u"aaaa"), MxDiffUnicodeLiteral(u"g")};
  return surveyed;
}

/// Empty, shorter and longer than matches, or beginning or ending a literal.
inline const std::vector<std::u16string>& replacements() {
  static const std::vector<std::u16string> all = {u"",   u"a",  u"b",  u"ca",  u"e",
                                                  u"ee", u"da", u"aa", u"abc", u"xyzw"};
  return all;
}

/// The letters that texts are made of.
constexpr char16_t kLetters[] = u"abcdeg ";
constexpr std::size_t kLetterCount = sizeof(kLetters) / sizeof(kLetters[0]) - 1;

/// Every start of `literal` in `text`, counted afresh.
inline Positions everyOccurrence(const MxDiffUnicodeLiteral& literal, const std::u16string& text) {
  Positions positions;
  for (std::size_t at = literal.findIn(text.data(), text.size(), 0); at != MxDiffUnicodeLiteral::npos;
       at = literal.findIn(text.data(), text.size(), at + 1)) {
    positions.push_back(static_cast<std::uint32_t>(at));
  }
  return positions;
}

/// `text` with each of `matches` (in order, without overlap) replaced.
inline std::u16string rewritten(const std::u16string& text, const std::vector<Match>& matches,
                                const std::u16string& replacement) {
  std::u16string result;
  std::size_t kept = 0;
  for (const auto& [start, end] : matches) {
    result.append(text, kept, start - kept);
    result += replacement;
    kept = end;
  }
  result.append(text, kept, std::u16string::npos);
  return result;
}

}  // namespace occurrence_rewrites
