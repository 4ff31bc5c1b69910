#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mxdiff/mxdiff_export.h"

/// How a console line shows text: control characters, backslashes and bytes
/// that are not UTF-8 escaped ("\n", "\\", "\x01", "\u0085"), any other UTF-8
/// character as it is, in one column. A file name or a message that holds line
/// ends or terminal control codes so prints as one plain line, and cannot pass
/// for another line.
class MXDIFF_API MxConsoleText {
 public:
  /// One character of a text as a console line shows it.
  struct Character {
    std::size_t bytes;    ///< its bytes in the text
    std::string shown;    ///< what is printed for it
    std::size_t columns;  ///< the columns that takes
  };

  /// The character at `index` of `text`; `index` must be below the text's size.
  static Character characterAt(std::string_view text, std::size_t index);
  /// All of `text`, shown character by character.
  static std::string shown(std::string_view text);
};
