#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mxdiff/platform/MxConsoleText.h"

namespace mxcli {

/// One character of a text as a console line shows it.
using ShownCharacter = MxConsoleText::Character;

/// The character at `index` of `text` as a console line shows it: control
/// characters, backslashes and bytes that are not UTF-8 escaped ("\n", "\\",
/// "\x01", "\u0085"), any other UTF-8 character as it is, in one column. The
/// library shows the XML engines' parser messages the same way.
ShownCharacter shownCharacterAt(std::string_view text, std::size_t index);

/// All of `text` shown so: a file name that holds line ends or terminal
/// control codes prints as one plain line, and cannot pass for another line.
std::string shownOnConsole(std::string_view text);

/// `pattern` with its control characters escaped as ICU reads them ("\n",
/// "\r", "\t", "\x01") and everything else, backslashes too, as it is: a
/// regular expression on one line that means what it did.
std::string withControlsEscaped(std::string_view pattern);

}  // namespace mxcli
