#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mxdiff/detail/MxDiffOccurrenceShift.h"

class MxDiffUnicodeText;

/// Replaces the matches of a rule in a text with a literal replacement,
/// given the matches in order. The text is rewritten in place, without a
/// second copy of it: the part after the changes moves towards the
/// beginning, or, when that is less to move, the part before them moves
/// towards the end. A text with so many pending matches that their list
/// would outgrow half the text, or with a match shorter than the replacement,
/// is written into a second buffer instead.
///
/// While the search goes on, the text is rewritten up to a short distance
/// behind the latest match: that part was just read, so it is rewritten
/// while still in the processor's cache rather than fetched from memory once
/// more after the search. This needs a search that, once it reported a match,
/// reads nothing more than kSearchLookBehind code units before that match's
/// start; a pattern that may look behind farther must say so.
///
/// What the text knows about where literals occur is kept true of the
/// rewritten text.
class MxDiffMatchReplacer {
 public:
  /// How far before a reported match a search may still read.
  static constexpr std::size_t kSearchLookBehind = 4096;

  /// `text` is rewritten by add() and finish(); `scratch` is working room
  /// whose contents are undefined afterwards; both and `replacement` must
  /// outlive the replacer. With `searchLooksFarBehind`, nothing is rewritten
  /// before finish().
  MxDiffMatchReplacer(MxDiffUnicodeText& text, std::u16string& scratch, const std::u16string& replacement,
                      bool searchLooksFarBehind);

  /// The next match, [start, end), after every earlier one.
  void add(std::size_t start, std::size_t end);
  /// Completes the text; without matches it stays as it is.
  void finish();

 private:
  /// Completes the rewrite of the text.
  void rewrite();
  /// Rewrites the pending matches that end at or before `limit`.
  void rewriteInPlaceUpTo(std::size_t limit);
  /// Rewrites the pending matches from the last one back, moving what
  /// precedes them towards the end of the text.
  void rewriteInPlaceBackwards();
  /// Whether rewriting backwards moves less than rewriting forwards.
  bool backwardsMovesLess() const;
  void startCopying();
  void copy(std::size_t start, std::size_t end);

  MxDiffUnicodeText& m_text;
  std::u16string& m_scratch;
  const std::u16string& m_replacement;
  const bool m_rewriteBehindSearch;
  std::optional<MxDiffOccurrenceShift> m_occurrenceShift;  ///< when the text knows where literals occur
  bool m_matched;
  std::vector<std::pair<std::size_t, std::size_t>> m_pending;
  std::size_t m_applied;  ///< pending matches already rewritten
  std::size_t m_matchLimit;
  bool m_copying;          ///< the result goes to m_scratch
  std::size_t m_written;   ///< the rewritten text so far is m_text[0, m_written)
  std::size_t m_readUpTo;  ///< the original text from here on is still to be rewritten
  std::size_t m_copiedUpTo;
};
