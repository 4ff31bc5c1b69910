#include "cli/JsonText.h"

#include <cstdio>

#include "cli/ConsoleText.h"

namespace mxcli {
namespace {

void appendHexEscaped(std::string& text, unsigned char byte) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  text += escaped;
}

}  // namespace

std::string jsonSafeText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t index = 0; index < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[index]);
    std::size_t length = 1;
    if (byte == '\\') {
      text += "\\\\";
    } else if (byte == 0) {
      appendHexEscaped(text, byte);
    } else if (byte < 0x80) {
      text += static_cast<char>(byte);
    } else {
      // The console shows a byte that is not UTF-8 as a character of one byte; a UTF-8 character has more.
      length = shownCharacterAt(bytes, index).bytes;
      if (length == 1) {
        appendHexEscaped(text, byte);
      } else {
        text.append(bytes.substr(index, length));
      }
    }
    index += length;
  }
  return text;
}

}  // namespace mxcli
