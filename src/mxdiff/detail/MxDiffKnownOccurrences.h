#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mxdiff/detail/MxDiffUnicodeLiteral.h"

/// Where some literals occur in a UTF-16 text: for each literal surveyed,
/// every position at which it starts, in order, or nothing when it occurs
/// too often to be worth listing.
///
/// A survey runs while the text is converted, piece by piece, when each
/// piece is still in the processor's cache; later rules then go through the
/// lists instead of scanning the whole text, once per rule, from memory.
/// Whoever changes the text keeps the lists true (see MxDiffOccurrenceShift)
/// or forgets them. The lists keep their storage from text to text.
class MxDiffKnownOccurrences {
 public:
  using Positions = std::vector<std::uint32_t>;

  /// Forgets what was known and starts surveying a text for `literals`
  /// (the first 32), which must stay as they are until the next survey or
  /// forget(); the text is then surveyed as it grows from its beginning.
  void startSurvey(const std::vector<MxDiffUnicodeLiteral>& literals);
  /// Lists the occurrences that lie wholly within text[0, length) and were
  /// not listed before; `length` never shrinks during one survey.
  void survey(const char16_t* text, std::size_t length);

  /// Every start of `literal` in the text, in order; null when not known.
  const Positions* find(const std::u16string& literal) const;
  /// Whether anything is known.
  bool empty() const;
  void forget() { m_surveyed = 0; }

  /// The literals (bit i: the i-th surveyed) in which `left` may be directly
  /// followed by `right`: only where two such units meet can joining two
  /// pieces of text make a new occurrence. It may name a literal too many,
  /// never one too few.
  std::uint32_t joinedIn(char16_t left, char16_t right) const { return m_pairs[pairIndex(left, right)]; }

 private:
  friend class MxDiffOccurrenceShift;

  struct Entry {
    const MxDiffUnicodeLiteral* literal;
    Positions positions;
    std::size_t surveyedUpTo;  ///< occurrences that start before here are listed
    bool known;
    // Working room of a rewrite (see MxDiffOccurrenceShift).
    Positions moved;
    std::size_t read;
  };

  static constexpr std::size_t kMostSurveyed = 32;  ///< one bit each in m_pairs
  static constexpr std::size_t kPairBits = 5;
  static std::size_t pairIndex(char16_t left, char16_t right) {
    constexpr std::size_t mask = (std::size_t{1} << kPairBits) - 1;
    return ((left & mask) << kPairBits) | (right & mask);
  }

  std::vector<Entry> m_entries;  ///< the first m_surveyed are this text's
  std::size_t m_surveyed = 0;
  std::array<std::uint32_t, std::size_t{1} << (2 * kPairBits)> m_pairs{};
};
