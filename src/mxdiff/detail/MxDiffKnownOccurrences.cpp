#include "mxdiff/detail/MxDiffKnownOccurrences.h"

#include <algorithm>
#include <limits>

namespace {

// A literal that occurs more often than once in this many code units (after
// a few) is not listed: keeping its list true through every rule that
// changes the text would cost more than scanning for it.
constexpr std::size_t kUnitsPerListedOccurrence = 4096;
constexpr std::size_t kAlwaysListed = 64;

// Positions are stored in 32 bits; texts that do not fit are not surveyed.
constexpr std::size_t kLargestSurveyed = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void MxDiffKnownOccurrences::startSurvey(const std::vector<MxDiffUnicodeLiteral>& literals) {
  m_pairs.fill(0);
  m_surveyed = 0;
  for (const MxDiffUnicodeLiteral& literal : literals) {
    if (literal.empty() || m_surveyed == kMostSurveyed) continue;
    const std::u16string& text = literal.getText();
    for (std::size_t i = 1; i < text.size(); ++i)
      m_pairs[pairIndex(text[i - 1], text[i])] |= 1U << m_surveyed;
    if (m_entries.size() == m_surveyed) m_entries.emplace_back();
    Entry& entry = m_entries[m_surveyed++];
    entry.literal = &literal;
    entry.positions.clear();
    entry.surveyedUpTo = 0;
    entry.known = true;
  }
}

void MxDiffKnownOccurrences::survey(const char16_t* text, std::size_t length) {
  for (std::size_t i = 0; i < m_surveyed; ++i) {
    Entry& entry = m_entries[i];
    if (!entry.known) continue;
    if (length > kLargestSurveyed) {
      entry.known = false;
      continue;
    }
    const MxDiffUnicodeLiteral& literal = *entry.literal;
    const std::size_t allowed = kAlwaysListed + length / kUnitsPerListedOccurrence;
    std::size_t at = literal.findIn(text, length, entry.surveyedUpTo);
    while (at != MxDiffUnicodeLiteral::npos && entry.positions.size() < allowed) {
      entry.positions.push_back(static_cast<std::uint32_t>(at));
      at = literal.findIn(text, length, at + 1);
    }
    if (at != MxDiffUnicodeLiteral::npos) {
      entry.known = false;
      continue;
    }
    // Occurrences that start later may still reach beyond `length`.
    if (length >= literal.size()) entry.surveyedUpTo = length - literal.size() + 1;
  }
}

const MxDiffKnownOccurrences::Positions* MxDiffKnownOccurrences::find(const std::u16string& literal) const {
  for (std::size_t i = 0; i < m_surveyed; ++i) {
    const Entry& entry = m_entries[i];
    if (entry.known && entry.literal->getText() == literal) return &entry.positions;
  }
  return nullptr;
}

bool MxDiffKnownOccurrences::empty() const {
  const auto first = m_entries.begin();
  return std::none_of(first, first + static_cast<std::ptrdiff_t>(m_surveyed),
                      [](const Entry& entry) { return entry.known; });
}
