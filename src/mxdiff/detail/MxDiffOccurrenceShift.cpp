/*
 * Rebuilds each surveyed literal's occurrence list while a rule replaces matches. The constructor
 * notes which literals the replacement holds. match() moves the listed occurrences before each
 * match to their new places and records each join where two pieces of new text meet and some
 * literal could span both units. finish() moves the rest, scans the rewritten text around the
 * recorded joins, and swaps the new lists in.
 */
#include "mxdiff/detail/MxDiffOccurrenceShift.h"

#include <algorithm>
#include <limits>

#include "mxdiff/platform/KELAssert.h"

namespace {

// Joins worth keeping, at most one per this many code units of the text.
constexpr std::size_t kUnitsPerJoin = 64;
// A 64,000-unit text allows 1024 + 64000 / 64 = 2024 joins; any text allows at least 1024.
constexpr std::size_t kAlwaysKeptJoins = 1024;

}  // namespace

MxDiffOccurrenceShift::MxDiffOccurrenceShift(MxDiffKnownOccurrences& occurrences, const char16_t* text,
                                             std::size_t length, const std::u16string& replacement)
    : m_occurrences(occurrences),
      m_text(text),
      m_length(length),
      m_replacement(replacement),
      m_inReplacement(0),
      m_nextListed(0),
      m_keptFrom(0),
      m_written(0),
      m_afterMatch(length > 0 ? text[0] : 0),
      m_last(0),
      m_joinPending(false),
      m_mostJoins(kAlwaysKeptJoins + length / kUnitsPerJoin),
      m_matched(false) {
  for (std::size_t i = 0; i < m_occurrences.m_surveyed; ++i) {
    Entry& entry = m_occurrences.m_entries[i];
    if (entry.literal->findIn(replacement.data(), replacement.size(), 0) != MxDiffUnicodeLiteral::npos)
      m_inReplacement |= 1U << i;
    entry.moved.clear();
    entry.read = 0;
  }
}

void MxDiffOccurrenceShift::match(std::size_t start, std::size_t end) {
  m_matched = true;
  // Order matters: occurrences are moved while m_written still ends at m_keptFrom, the offset
  // their new places are computed from.
  moveOccurrences(start, end);
  if (start > m_keptFrom) append(start - m_keptFrom, m_afterMatch, m_text[start - 1]);
  m_joinPending = true;
  if (!m_replacement.empty()) {
    // An empty replacement appends nothing, so the join stays pending and the kept pieces on both
    // sides meet directly.
    append(m_replacement.size(), m_replacement.front(), m_replacement.back());
    m_joinPending = true;
  }
  m_keptFrom = end;
  m_afterMatch = end < m_length ? m_text[end] : 0;
}

void MxDiffOccurrenceShift::finish(const char16_t* text, std::size_t length) {
  if (!m_matched) return;
  // Positions are stored as 32-bit values, so a longer text cannot be listed; past the limit
  // append() stopped recording joins, so the crossing scan would be incomplete.
  if (length > std::numeric_limits<std::uint32_t>::max() || m_joins.size() > m_mostJoins) {
    m_occurrences.forget();
    return;
  }
  moveOccurrences(m_length, std::numeric_limits<std::size_t>::max());
  // The last unit of the text is not needed: no join follows it.
  if (m_length > m_keptFrom) append(m_length - m_keptFrom, m_afterMatch, 0);
  KEL_ASSERT_NAMED(m_written == length, "Occurrence lists follow the rewritten text");
  addCrossingOccurrences(text, length);
  for (std::size_t i = 0; i < m_occurrences.m_surveyed; ++i) {
    Entry& entry = m_occurrences.m_entries[i];
    if (!entry.known) continue;
    entry.known = !(m_inReplacement & (1U << i));
    entry.positions.swap(entry.moved);
  }
}

void MxDiffOccurrenceShift::append(std::size_t length, char16_t first, char16_t last) {
  if (m_joinPending && m_written > 0 && m_joins.size() <= m_mostJoins) {
    // A join is recorded at m_written, the first unit after it, only when joinedIn names some
    // literal that holds m_last followed by first.
    const std::uint32_t which = m_occurrences.joinedIn(m_last, first);
    if (which) m_joins.push_back({m_written, which});
  }
  m_written += length;
  m_last = last;
  m_joinPending = false;
}

// Every listed occurrence before the previous match's end was moved before:
// those left start at or after m_keptFrom.
void MxDiffOccurrenceShift::moveOccurrences(std::size_t keptEnd, std::size_t end) {
  // Most matches are far from every listed occurrence.
  if (end <= m_nextListed) return;
  m_nextListed = std::numeric_limits<std::size_t>::max();
  for (std::size_t i = 0; i < m_occurrences.m_surveyed; ++i) {
    Entry& entry = m_occurrences.m_entries[i];
    if (!entry.known) continue;
    const MxDiffKnownOccurrences::Positions& positions = entry.positions;
    while (entry.read < positions.size() && positions[entry.read] < end) {
      const std::size_t at = positions[entry.read++];
      // An occurrence reaching into the match is dropped; one wholly kept moves by m_written -
      // m_keptFrom. Example: with m_keptFrom 100 and m_written 80, an occurrence at 130 goes to
      // 110.
      if (at + entry.literal->size() <= keptEnd)
        entry.moved.push_back(static_cast<std::uint32_t>(m_written + (at - m_keptFrom)));
    }
    if (entry.read < positions.size())
      m_nextListed = std::min<std::size_t>(m_nextListed, positions[entry.read]);
  }
}

void MxDiffOccurrenceShift::addCrossingOccurrences(const char16_t* text, std::size_t length) {
  for (std::size_t i = 0; i < m_occurrences.m_surveyed; ++i) {
    Entry& entry = m_occurrences.m_entries[i];
    if (!entry.known) continue;
    const MxDiffUnicodeLiteral& literal = *entry.literal;
    MxDiffKnownOccurrences::Positions& moved = entry.moved;
    const auto kept = static_cast<std::ptrdiff_t>(moved.size());
    for (const Join& join : m_joins) {
      if (!(join.which & (1U << i))) continue;
      // Only starts within size - 1 units before the join can cross it: a 4-unit literal and a
      // join at 10 check 7, 8 and 9, clamped at 0.
      const std::size_t first = join.at >= literal.size() - 1 ? join.at - (literal.size() - 1) : 0;
      for (std::size_t at = first; at < join.at; ++at) {
        if (literal.isAt(text, length, at)) moved.push_back(static_cast<std::uint32_t>(at));
      }
    }
    if (moved.size() == static_cast<std::size_t>(kept)) continue;
    // The windows of neighbouring joins may overlap.
    std::sort(moved.begin() + kept, moved.end());
    // Only the new tail needs sorting before the merge; unique then drops a start found twice,
    // such as 9 for joins at 10 and 12.
    std::inplace_merge(moved.begin(), moved.begin() + kept, moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
  }
}
