#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mxcli {

/// One character of a text as a console line shows it.
struct ShownCharacter {
  std::size_t bytes;    ///< its bytes in the text
  std::string shown;    ///< what is printed for it
  std::size_t columns;  ///< the columns that takes
};

/// The character at `index` of `text` as a console line shows it: control
/// characters, backslashes and bytes that are not UTF-8 escaped ("\n", "\\",
/// "\x01", "\u0085"), any other UTF-8 character as it is, in one column.
ShownCharacter shownCharacterAt(std::string_view text, std::size_t index);

/// All of `text` shown so: a file name that holds line ends or terminal
/// control codes prints as one plain line, and cannot pass for another line.
std::string shownOnConsole(std::string_view text);

}  // namespace mxcli
