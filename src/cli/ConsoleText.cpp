/*
 * Forwards both console display helpers to MxConsoleText unchanged, adding no behaviour of its
 * own.
 */
#include "cli/ConsoleText.h"

namespace mxcli {

ShownCharacter shownCharacterAt(std::string_view text, std::size_t index) {
  return MxConsoleText::characterAt(text, index);
}

std::string shownOnConsole(std::string_view text) { return MxConsoleText::shown(text); }

}  // namespace mxcli
