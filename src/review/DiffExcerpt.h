#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mxcli {

/// The two normalized texts of a failed comparison around their first
/// difference, fit for a console line: control bytes, backslashes and bytes
/// that are not UTF-8 are escaped ("\n", "\x01"), and both excerpts start at
/// the same byte so that one marker column points at the difference in both.
struct DiffExcerpt {
  std::size_t position = 0;  ///< byte index of the first difference
  std::string master;        ///< master excerpt, "..." where the text goes on
  std::string actual;        ///< actual excerpt, likewise
  std::size_t column = 0;    ///< column of the first difference in both excerpts (0-based)

  /// `width` is the most columns an excerpt takes.
  static DiffExcerpt between(std::string_view master, std::string_view actual, std::size_t width);
};

}  // namespace mxcli
