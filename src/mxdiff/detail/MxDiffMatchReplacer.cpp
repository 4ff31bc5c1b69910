#include "mxdiff/detail/MxDiffMatchReplacer.h"

#include <cstddef>
#include <cstring>

#include "mxdiff/detail/MxDiffUnicodeText.h"

MxDiffMatchReplacer::MxDiffMatchReplacer(MxDiffUnicodeText& text, std::u16string& scratch,
                                         const std::u16string& replacement, bool searchLooksFarBehind)
    : m_text(text),
      m_scratch(scratch),
      m_replacement(replacement),
      m_rewriteBehindSearch(!searchLooksFarBehind),
      m_matched(false),
      m_applied(0),
      m_matchLimit(text.size() * sizeof(char16_t) / 2 / sizeof(m_pending[0])),
      m_copying(false),
      m_written(0),
      m_readUpTo(0),
      m_copiedUpTo(0) {
  if (!text.occurrences().empty())
    m_occurrenceShift.emplace(text.occurrences(), text.data(), text.size(), replacement);
}

void MxDiffMatchReplacer::add(std::size_t start, std::size_t end) {
  m_matched = true;
  // Before any rewrite reaches the units around the match.
  if (m_occurrenceShift) m_occurrenceShift->match(start, end);
  if (m_copying) {
    copy(start, end);
    return;
  }
  m_pending.emplace_back(start, end);
  // Writing in place must never overtake reading.
  if (end - start < m_replacement.size()) {
    startCopying();
    return;
  }
  if (m_rewriteBehindSearch && start > kSearchLookBehind) rewriteInPlaceUpTo(start - kSearchLookBehind);
  if (m_pending.size() - m_applied > m_matchLimit) startCopying();
}

void MxDiffMatchReplacer::finish() {
  if (!m_matched) return;
  rewrite();
  if (m_occurrenceShift) m_occurrenceShift->finish(m_text.data(), m_text.size());
}

void MxDiffMatchReplacer::rewrite() {
  if (m_copying) {
    m_scratch.append(m_text.data() + m_copiedUpTo, m_text.size() - m_copiedUpTo);
    m_text.takeFrom(m_scratch);
    return;
  }
  if (backwardsMovesLess()) {
    rewriteInPlaceBackwards();
    return;
  }
  rewriteInPlaceUpTo(m_text.size());
  const std::size_t kept = m_text.size() - m_readUpTo;
  if (m_written != m_readUpTo) {
    std::memmove(m_text.data() + m_written, m_text.data() + m_readUpTo, kept * sizeof(char16_t));
  }
  m_text.truncate(m_written + kept);
}

bool MxDiffMatchReplacer::backwardsMovesLess() const {
  const bool pending = m_applied < m_pending.size();
  // Forwards moves all after the first change, backwards all before the last.
  const std::size_t firstChange =
      m_written == m_readUpTo && pending ? m_pending[m_applied].first : m_readUpTo;
  const std::size_t lastChange = pending ? m_pending.back().second : m_readUpTo;
  return m_written + (lastChange - m_readUpTo) < m_text.size() - firstChange;
}

// Writing never overtakes reading, backwards as forwards: each match is at
// least as long as the replacement written for it. All after the last match
// stays where it is.
void MxDiffMatchReplacer::rewriteInPlaceBackwards() {
  char16_t* const text = m_text.data();
  std::size_t readEnd = m_applied < m_pending.size() ? m_pending.back().second : m_readUpTo;
  std::size_t writeEnd = readEnd;
  const auto moveBack = [&](std::size_t from, std::size_t count) {
    writeEnd -= count;
    if (writeEnd != from) std::memmove(text + writeEnd, text + from, count * sizeof(char16_t));
  };
  for (std::size_t i = m_pending.size(); i > m_applied; --i) {
    const auto [start, end] = m_pending[i - 1];
    moveBack(end, readEnd - end);
    writeEnd -= m_replacement.size();
    std::memcpy(text + writeEnd, m_replacement.data(), m_replacement.size() * sizeof(char16_t));
    readEnd = start;
  }
  moveBack(m_readUpTo, readEnd - m_readUpTo);
  moveBack(0, m_written);
  m_text.dropFront(writeEnd);
}

// Writing never overtakes reading: each match is at least as long as the
// replacement written for it.
void MxDiffMatchReplacer::rewriteInPlaceUpTo(std::size_t limit) {
  char16_t* const text = m_text.data();
  while (m_applied < m_pending.size() && m_pending[m_applied].second <= limit) {
    const auto [start, end] = m_pending[m_applied++];
    const std::size_t kept = start - m_readUpTo;
    if (m_written != m_readUpTo) std::memmove(text + m_written, text + m_readUpTo, kept * sizeof(char16_t));
    m_written += kept;
    std::memcpy(text + m_written, m_replacement.data(), m_replacement.size() * sizeof(char16_t));
    m_written += m_replacement.size();
    m_readUpTo = end;
  }
  // The list keeps only the matches still to rewrite, and keeps its storage.
  if (m_applied > 0 && m_applied >= m_pending.size() / 2) {
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_applied));
    m_applied = 0;
  }
}

// Goes on in the second buffer from where rewriting in place stopped.
void MxDiffMatchReplacer::startCopying() {
  m_copying = true;
  m_scratch.clear();
  m_scratch.reserve(m_text.size());
  m_scratch.append(m_text.data(), m_written);
  m_copiedUpTo = m_readUpTo;
  for (std::size_t i = m_applied; i < m_pending.size(); ++i) copy(m_pending[i].first, m_pending[i].second);
  m_pending = {};
  m_applied = 0;
}

void MxDiffMatchReplacer::copy(std::size_t start, std::size_t end) {
  m_scratch.append(m_text.data() + m_copiedUpTo, start - m_copiedUpTo);
  m_scratch.append(m_replacement);
  m_copiedUpTo = end;
}
