/*
 * Replaces matches in a UTF-16 text with one literal replacement. add() records the matches, and
 * finish() shifts the kept pieces down in place. If the list passes its limit, or finish() meets a
 * match shorter than the replacement, the result is built in the scratch string through copy() and
 * then swapped in.
 */
#include "mxdiff/compare/MxDiffMatchReplacer.h"

#include <cstring>

// The limit keeps the list within half the text's bytes: 1600 code units (3200 bytes) allow 100
// matches where an entry takes 16 bytes.
MxDiffMatchReplacer::MxDiffMatchReplacer(std::u16string& text, std::u16string& scratch,
                                         const std::u16string& replacement)
    : m_text(text),
      m_scratch(scratch),
      m_replacement(replacement),
      m_matchLimit(text.size() * sizeof(char16_t) / 2 / sizeof(m_matches[0])),
      m_fitsInPlace(true),
      m_copying(false),
      m_copiedUpTo(0) {}

void MxDiffMatchReplacer::add(std::size_t start, std::size_t end) {
  if (m_copying) {
    copy(start, end);
    return;
  }
  m_matches.emplace_back(start, end);
  m_fitsInPlace = m_fitsInPlace && end - start >= m_replacement.size();
  if (m_matches.size() > m_matchLimit) startCopying();
}

void MxDiffMatchReplacer::finish() {
  if (m_copying) {
    m_scratch.append(m_text, m_copiedUpTo, std::u16string::npos);
    // After the swap the scratch string holds the old text.
    m_text.swap(m_scratch);
  } else if (!m_matches.empty()) {
    if (!m_fitsInPlace) {
      // Replaying the matches sets m_copying, so the recursive call takes the first branch.
      startCopying();
      finish();
      return;
    }
    replaceInPlace();
  }
}

void MxDiffMatchReplacer::startCopying() {
  m_copying = true;
  m_scratch.clear();
  m_scratch.reserve(m_text.size());
  for (const auto& match : m_matches) copy(match.first, match.second);
  m_matches = {};
}

void MxDiffMatchReplacer::copy(std::size_t start, std::size_t end) {
  // Appends the text since the previous match, so matches must come in order and must not overlap.
  m_scratch.append(m_text, m_copiedUpTo, start - m_copiedUpTo);
  m_scratch.append(m_replacement);
  m_copiedUpTo = end;
}

// Writing never overtakes reading: each match is at least as long as the
// replacement written for it.
void MxDiffMatchReplacer::replaceInPlace() {
  char16_t* const text = &m_text[0];
  std::size_t written = 0;
  std::size_t readUpTo = 0;
  for (const auto& match : m_matches) {
    const std::size_t kept = match.first - readUpTo;
    if (written != readUpTo) std::memmove(text + written, text + readUpTo, kept * sizeof(char16_t));
    written += kept;
    std::memcpy(text + written, m_replacement.data(), m_replacement.size() * sizeof(char16_t));
    written += m_replacement.size();
    readUpTo = match.second;
  }
  const std::size_t kept = m_text.size() - readUpTo;
  // For example, 'aXXXb' with match [1,4) and replacement 'Y' moves 'b' from index 4 to index 2,
  // and the text shrinks to 3 units.
  if (written != readUpTo) std::memmove(text + written, text + readUpTo, kept * sizeof(char16_t));
  m_text.resize(written + kept);
}
