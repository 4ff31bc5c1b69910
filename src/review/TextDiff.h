#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mxcli {

/// One row of a side-by-side diff: a unit (a line, or a token of a text that
/// is one long line) of master and actual output side by side.
struct DiffRow {
  enum class Op { Same, Removed, Added, Changed, Skipped };
  Op op = Op::Same;
  std::optional<std::string> master;      ///< none for Added and Skipped
  std::optional<std::string> actual;      ///< none for Removed and Skipped
  std::optional<std::size_t> masterLine;  ///< 1-based; lines only
  std::optional<std::size_t> actualLine;
  std::size_t count = 0;  ///< Skipped: the unchanged units left out
};

/// The words that name an operation in reports ("same", "removed", ...).
const char* nameOf(DiffRow::Op op);

/// What a diff compares one by one.
enum class DiffUnit { Lines, Tokens };

/// The word that names `unit` in reports: "lines" or "tokens".
const char* nameOf(DiffUnit unit);

/// Every difference between two texts, as rows for a side-by-side view:
/// changed stretches with a few unchanged units around them, longer
/// unchanged stretches collapsed into one Skipped row. The diff itself is
/// dtl's. Texts whose lines are long (a page after its line breaks were
/// removed) are compared by tokens, cut at markup and blanks, so that a
/// change shows as the few tokens it touched. Huge texts and many
/// differences are bounded: what was left out is counted and said.
/// Row texts are the bytes of the units, a unit too long to show cut at a
/// character boundary and ended with "...".
struct TextDiff {
  DiffUnit unit = DiffUnit::Lines;
  std::size_t differences = 0;  ///< change blocks found
  std::vector<DiffRow> rows;
  std::size_t omittedDifferences = 0;  ///< change blocks found but not shown
  std::string omittedWhy;              ///< empty when nothing was left out
  /// Equal for two diffs that remove and add the same texts in the same
  /// order, wherever they stand: identical changes.
  std::string key;

  static TextDiff between(std::string_view master, std::string_view actual);
};

}  // namespace mxcli
