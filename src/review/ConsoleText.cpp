/*
 * Console display of text. The first two calls pass straight to MxConsoleText, and
 * withControlsEscaped rewrites control bytes one byte at a time.
 */
#include "review/ConsoleText.h"

namespace mxcli {

ShownCharacter shownCharacterAt(std::string_view text, std::size_t index) {
  return MxConsoleText::characterAt(text, index);
}

std::string shownOnConsole(std::string_view text) { return MxConsoleText::shown(text); }

std::string withControlsEscaped(std::string_view pattern) {
  static const char kHexDigits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(pattern.size());
  for (const char c : pattern) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      escaped += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xf]};
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace mxcli
