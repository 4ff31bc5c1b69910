#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mxdiff/detail/MxDiffKnownOccurrences.h"

/// Keeps a text's occurrence lists true while a rule replaces matches in it.
///
/// An occurrence that no match touches moves with the text around it; one
/// that a match touches is gone. A new occurrence can only lie within the
/// replacement or across a place where two pieces of the new text meet (a
/// piece kept and the replacement, or two kept pieces when the replacement
/// is empty): the units on both sides of each such place are looked up, and
/// only where some literal holds them side by side is the new text checked
/// there once it is complete. A literal that occurs within the replacement
/// itself is forgotten, and so is everything when there are so many such
/// places that keeping them would take more room than the lists are worth.
class MxDiffOccurrenceShift {
 public:
  /// `text` is the text before the rule, of `length` code units; the lists
  /// and `replacement` must outlive the shift.
  MxDiffOccurrenceShift(MxDiffKnownOccurrences& occurrences, const char16_t* text, std::size_t length,
                        const std::u16string& replacement);
  /// A temporary replacement would not outlive the shift.
  MxDiffOccurrenceShift(MxDiffKnownOccurrences& occurrences, const char16_t* text, std::size_t length,
                        std::u16string&& replacement) = delete;

  /// The next match, [start, end), after every earlier one; the text still
  /// holds its original units from the previous match's end on. The lists
  /// stay as they are until finish(), for the search going through one.
  void match(std::size_t start, std::size_t end);
  /// Completes the lists, given the rewritten text.
  void finish(const char16_t* text, std::size_t length);

 private:
  /// The next piece of the new text, starting with `first` and ending with `last`.
  void append(std::size_t length, char16_t first, char16_t last);
  /// Moves the listed occurrences before `end` in the text before the rule:
  /// those wholly before `keptEnd` to their place in the new text, the others dropped.
  void moveOccurrences(std::size_t keptEnd, std::size_t end);
  /// Adds the occurrences that cross the joins to the moved ones.
  void addCrossingOccurrences(const char16_t* text, std::size_t length);

  using Entry = MxDiffKnownOccurrences::Entry;
  struct Join {
    std::size_t at;       ///< first unit after the join in the new text
    std::uint32_t which;  ///< literals that may cross it
  };

  MxDiffKnownOccurrences& m_occurrences;
  const char16_t* const m_text;
  const std::size_t m_length;
  const std::u16string& m_replacement;
  std::uint32_t m_inReplacement;  ///< literals that occur within the replacement
  std::size_t m_nextListed;       ///< no listed occurrence still to move starts before here
  std::size_t m_keptFrom;         ///< the piece kept after the latest match starts here
  std::size_t m_written;          ///< length of the new text so far, up to m_keptFrom
  char16_t m_afterMatch;          ///< the unit at m_keptFrom, when there is one
  char16_t m_last;                ///< the last unit of the new text so far
  bool m_joinPending;             ///< the next piece meets m_last at a join
  std::vector<Join> m_joins;      ///< joins that some literal may cross
  const std::size_t m_mostJoins;  ///< beyond this, the lists are forgotten
  bool m_matched;
};
