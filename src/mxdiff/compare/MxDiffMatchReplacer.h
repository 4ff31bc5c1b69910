#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

/// Replaces the matches of a rule in a text with a literal replacement,
/// given the matches in order. The matches are gathered first and the text
/// is then rewritten in place, so that the search has read all of it before
/// anything moves and no second copy of the text is needed. A text with so
/// many matches that their list would outgrow half the text, or with a
/// match shorter than the replacement, is written into a second buffer
/// instead.
class MxDiffMatchReplacer {
 public:
  /// `text` is rewritten by finish(); `scratch` is working room whose
  /// contents are undefined afterwards. All three must outlive the replacer.
  MxDiffMatchReplacer(std::u16string& text, std::u16string& scratch, const std::u16string& replacement);

  /// The next match, [start, end), after every earlier one.
  void add(std::size_t start, std::size_t end);
  /// Rewrites the text; without matches it stays as it is.
  void finish();

 private:
  void startCopying();
  void copy(std::size_t start, std::size_t end);
  void replaceInPlace();

  std::u16string& m_text;
  std::u16string& m_scratch;
  const std::u16string& m_replacement;
  std::vector<std::pair<std::size_t, std::size_t>> m_matches;
  std::size_t m_matchLimit;
  bool m_fitsInPlace;  ///< no match is shorter than the replacement
  bool m_copying;      ///< the result goes to m_scratch
  std::size_t m_copiedUpTo;
};
