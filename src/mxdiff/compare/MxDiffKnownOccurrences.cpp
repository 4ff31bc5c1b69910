#include "mxdiff/compare/MxDiffKnownOccurrences.h"

#include <limits>

namespace {

// A literal that occurs more often than once in this many code units (after
// a few) is not listed: keeping its list true through every rule that
// changes the text would cost more than scanning for it.
constexpr std::size_t kUnitsPerListedOccurrence = 4096;
constexpr std::size_t kAlwaysListed = 64;

// One bit per literal in the masks of joining units.
constexpr std::size_t kMostSurveyed = 64;

// Positions are stored in 32 bits; texts that do not fit are not surveyed.
constexpr std::size_t kLargestSurveyed = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void MxDiffKnownOccurrences::startSurvey(const std::vector<MxDiffUnicodeLiteral>& literals) {
  m_entries.clear();
  m_pairs.assign(std::size_t{1} << (2 * kPairBits), 0);
  for (const MxDiffUnicodeLiteral& literal : literals) {
    if (literal.empty() || m_entries.size() == kMostSurveyed) continue;
    const std::uint64_t bit = std::uint64_t{1} << m_entries.size();
    const std::u16string& text = literal.getText();
    for (std::size_t i = 1; i < text.size(); ++i) m_pairs[pairIndex(text[i - 1], text[i])] |= bit;
    m_entries.push_back({literal, {}, 0, true});
  }
}

void MxDiffKnownOccurrences::survey(const char16_t* text, std::size_t length) {
  for (Entry& entry : m_entries) {
    if (!entry.known) continue;
    if (length > kLargestSurveyed) {
      entry.known = false;
      continue;
    }
    const std::size_t size = entry.literal.size();
    const std::size_t allowed = kAlwaysListed + length / kUnitsPerListedOccurrence;
    std::size_t at = entry.literal.findIn(text, length, entry.surveyedUpTo);
    while (at != MxDiffUnicodeLiteral::npos && entry.positions.size() < allowed) {
      entry.positions.push_back(static_cast<std::uint32_t>(at));
      at = entry.literal.findIn(text, length, at + 1);
    }
    if (at != MxDiffUnicodeLiteral::npos) {
      entry.known = false;
      entry.positions = {};
      continue;
    }
    // Occurrences that start later may still reach beyond `length`.
    if (length >= size) entry.surveyedUpTo = length - size + 1;
  }
}

const MxDiffKnownOccurrences::Positions* MxDiffKnownOccurrences::find(const std::u16string& literal) const {
  for (const Entry& entry : m_entries) {
    if (entry.known && entry.literal.getText() == literal) return &entry.positions;
  }
  return nullptr;
}
