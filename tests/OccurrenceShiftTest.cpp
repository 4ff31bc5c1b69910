// The occurrence lists that rewrites keep, against the occurrences counted
// afresh in the rewritten text: random texts over a few letters, random
// matches (adjacent, empty, at both ends) and replacements that are empty,
// shorter or longer than the matches, or begin or end a literal.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mxdiff/detail/MxDiffKnownOccurrences.h"
#include "mxdiff/detail/MxDiffOccurrenceShift.h"
#include "support/OccurrenceRewrites.h"

namespace {

using occurrence_rewrites::everyOccurrence;
using occurrence_rewrites::kLetterCount;
using occurrence_rewrites::kLetters;
using occurrence_rewrites::literals;
using occurrence_rewrites::Match;
using occurrence_rewrites::Positions;
using occurrence_rewrites::replacements;
using occurrence_rewrites::rewritten;

// Draws texts, match lists and replacements from one seeded Mersenne Twister, so a given seed
// always repeats the same rounds and a failing round can be replayed.
class RandomRewrites {
 public:
  explicit RandomRewrites(unsigned seed) : m_random(seed) {}

  std::u16string text() {
    // The length is uniform in 0..3000, so empty texts occur, and every unit is one of the
    // kLetterCount letters, which keeps the alphabet small enough for literals to recur often.
    std::u16string text(between(0, 3000), u' ');
    for (char16_t& unit : text) unit = kLetters[between(0, kLetterCount - 1)];
    return text;
  }

  // Matches in order, without overlap; some adjacent, some empty.
  std::vector<Match> matches(std::size_t length) {
    std::vector<Match> found;
    // Half the time the first match starts at 0; otherwise it starts anywhere in 0..60, which can
    // lie past a short text and leave the list empty.
    std::size_t at = between(0, 1) == 0 ? 0 : between(0, 60);
    // Because the test is `<=`, a match may start at the very end of the text, which allows an
    // empty match after the last unit; `end` is clamped to `length`.
    while (at <= length) {
      const std::size_t end = std::min(length, at + between(0, 6));
      found.emplace_back(at, end);
      // In one case of four the next match starts right at `end`, so the two matches are adjacent;
      // otherwise a gap of 1..120 units follows.
      at = end + (between(0, 3) == 0 ? 0 : between(1, 120));
      // For example, an empty match at 5 with no gap would set `at` to 5 again; the increment
      // moves it to 6.
      if (end == found.back().first) ++at;  // no two empty matches at one place
    }
    return found;
  }

  const std::u16string& replacement() { return replacements()[between(0, replacements().size() - 1)]; }

 private:
  // The bounds are inclusive, so `high` must not be below `low`; `between(0, 1)` is a fair coin.
  std::size_t between(std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(m_random);
  }

  std::mt19937 m_random;
};

// Each of 2000 rounds surveys a fresh text and then applies three rewrites in a row, each one
// starting from the previous result, so a list is shifted several times and not only once after
// its survey.
TEST(OccurrenceShift, ListsEqualACountAfterEveryRewrite) {
  RandomRewrites random(7);
  MxDiffKnownOccurrences occurrences;
  for (int round = 0; round < 2000; ++round) {
    std::u16string text = random.text();
    occurrences.startSurvey(literals());
    occurrences.survey(text.data(), text.size());
    for (int rule = 0; rule < 3; ++rule) {
      const std::vector<Match> matches = random.matches(text.size());
      const std::u16string& replacement = random.replacement();
      // Recorded before the rewrite, because the expected outcome only allows a list to be kept or
      // dropped, never created by a shift.
      std::vector<bool> wasListed;
      for (const MxDiffUnicodeLiteral& literal : literals())
        wasListed.push_back(occurrences.find(literal.getText()) != nullptr);
      std::u16string result = rewritten(text, matches, replacement);
      // The test keeps this call order: construct the shift with the old text and the replacement,
      // call `match` for each match in ascending order, then call `finish` with the rewritten
      // text.
      MxDiffOccurrenceShift shift(occurrences, text.data(), text.size(), replacement);
      for (const auto& [start, end] : matches) shift.match(start, end);
      shift.finish(result.data(), result.size());
      text = std::move(result);
      for (std::size_t i = 0; i < literals().size(); ++i) {
        const MxDiffUnicodeLiteral& literal = literals()[i];
        const Positions* listed = occurrences.find(literal.getText());
        // Forgotten only when the replacement holds the literal.
        const bool inReplacement = replacement.find(literal.getText()) != std::u16string::npos;
        // A list survives only if it existed before, unless the replacement holds the literal and
        // at least one match was actually replaced; with no matches the replacement never enters
        // the text.
        ASSERT_EQ(listed != nullptr, wasListed[i] && !(inReplacement && !matches.empty()))
            << "round " << round;
        if (listed) {
          // Every list that survives must equal a fresh scan of the rewritten text.
          ASSERT_EQ(*listed, everyOccurrence(literal, text)) << "round " << round << " rule " << rule;
        }
      }
    }
  }
}

// With no `match` calls, `finish` on the unchanged text must keep "abc" at its surveyed position
// 3, even though the replacement itself holds "abc".
TEST(OccurrenceShift, WithoutMatchesNothingChanges) {
  std::u16string text = u"ab abc bca d";
  MxDiffKnownOccurrences occurrences;
  occurrences.startSurvey(literals());
  occurrences.survey(text.data(), text.size());
  const std::u16string replacement = u"abc";
  MxDiffOccurrenceShift shift(occurrences, text.data(), text.size(), replacement);
  shift.finish(text.data(), text.size());
  ASSERT_NE(occurrences.find(u"abc"), nullptr);
  EXPECT_EQ(*occurrences.find(u"abc"), (Positions{3}));
}

TEST(OccurrenceShift, TooManyJoinsForgetTheLists) {
  std::u16string text;
  for (int i = 0; i < 5000; ++i) text += u"axb";
  text += u"abc";
  MxDiffKnownOccurrences occurrences;
  occurrences.startSurvey(literals());
  occurrences.survey(text.data(), text.size());
  ASSERT_NE(occurrences.find(u"abc"), nullptr);
  // Deleting every "x" joins "a" and "b" 5000 times.
  std::vector<Match> matches;
  // Positions 1, 4, 7 and so on hit the "x" of each of the 5000 "axb" units, which span 15000
  // units, and stop before the trailing "abc".
  for (std::size_t at = 1; at < 15000; at += 3) matches.emplace_back(at, at + 1);
  const std::u16string deleted;
  const std::u16string result = rewritten(text, matches, deleted);
  MxDiffOccurrenceShift shift(occurrences, text.data(), text.size(), deleted);
  for (const auto& [start, end] : matches) shift.match(start, end);
  shift.finish(result.data(), result.size());
  // Not only the list for "abc" but every list is dropped.
  EXPECT_TRUE(occurrences.empty());
}

TEST(KnownOccurrences, TooManyOccurrencesAreNotListed) {
  const std::vector<MxDiffUnicodeLiteral> surveyed = {MxDiffUnicodeLiteral(u"ab"),
                                                      MxDiffUnicodeLiteral(u"zz")};
  std::u16string text;
  // 1000 copies of "ab " give "ab" more occurrences than the survey lists, while "zz" starts at
  // 1000 × 3 = 3000 and is listed.
  for (int i = 0; i < 1000; ++i) text += u"ab ";
  text += u"zz";
  MxDiffKnownOccurrences occurrences;
  occurrences.startSurvey(surveyed);
  occurrences.survey(text.data(), text.size());
  EXPECT_EQ(occurrences.find(u"ab"), nullptr);
  ASSERT_NE(occurrences.find(u"zz"), nullptr);
  EXPECT_EQ(*occurrences.find(u"zz"), (Positions{3000}));
  occurrences.forget();
  EXPECT_TRUE(occurrences.empty());
}

}  // namespace
