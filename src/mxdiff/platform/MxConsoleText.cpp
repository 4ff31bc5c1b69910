#include "mxdiff/platform/MxConsoleText.h"

#include <cstdio>

namespace {

MxConsoleText::Character escaped(std::size_t bytes, std::string shown) {
  const std::size_t columns = shown.size();
  return {bytes, std::move(shown), columns};
}

MxConsoleText::Character hexEscaped(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return escaped(1, text);
}

/// The length of the UTF-8 sequence at `index`, or 0 when it is not valid UTF-8.
std::size_t utf8Length(std::string_view text, std::size_t index, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[index]);
  const std::size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || index + length > text.size()) return 0;
  codePoint = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[index + k]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid =
      codePoint >= smallest[length] && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
  return valid ? length : 0;
}

}  // namespace

MxConsoleText::Character MxConsoleText::characterAt(std::string_view text, std::size_t index) {
  const auto byte = static_cast<unsigned char>(text[index]);
  switch (byte) {
    case '\n':
      return escaped(1, "\\n");
    case '\r':
      return escaped(1, "\\r");
    case '\t':
      return escaped(1, "\\t");
    case '\\':
      return escaped(1, "\\\\");
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) return hexEscaped(byte);
  if (byte < 0x80) return {1, std::string(1, static_cast<char>(byte)), 1};
  char32_t codePoint = 0;
  const std::size_t length = utf8Length(text, index, codePoint);
  if (length == 0) return hexEscaped(byte);
  if (codePoint <= 0x9F) {  // C1 control characters
    char shown[8];
    std::snprintf(shown, sizeof shown, "\\u%04X", static_cast<unsigned>(codePoint));
    return escaped(length, shown);
  }
  return {length, std::string(text.substr(index, length)), 1};
}

std::string MxConsoleText::shown(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t index = 0; index < text.size();) {
    Character character = characterAt(text, index);
    shown += character.shown;
    index += character.bytes;
  }
  return shown;
}
