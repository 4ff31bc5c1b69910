/*
 * Turns text into what a console line prints, one character at a time. characterAt picks either an
 * escape or the character's own bytes, and shown joins these while advancing by each character's
 * byte count.
 */
#include "mxdiff/platform/MxConsoleText.h"

#include <cstdio>

#include "mxdiff/platform/MxUtf8.h"

namespace {

MxConsoleText::Character escaped(std::size_t bytes, std::string shown) {
  const std::size_t columns = shown.size();
  // Escapes are plain ASCII, so their column count equals their length: "\x01" takes 4 columns.
  return {bytes, std::move(shown), columns};
}

MxConsoleText::Character hexEscaped(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return escaped(1, text);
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
  // These are the C0 controls and DEL that the cases above leave over.
  if (byte < 0x20 || byte == 0x7F) return hexEscaped(byte);
  if (byte < 0x80) return {1, std::string(1, static_cast<char>(byte)), 1};
  const MxUtf8::Character character = MxUtf8::characterAt(text, index);
  // A byte that does not begin a valid UTF-8 sequence is escaped on its own, so the scan resumes
  // at the very next byte.
  if (character.bytes == 0) return hexEscaped(byte);
  if (character.codePoint <= 0x9F) {  // C1 control characters
    char shown[8];
    std::snprintf(shown, sizeof shown, "\\u%04X", static_cast<unsigned>(character.codePoint));
    return escaped(character.bytes, shown);
  }
  return {character.bytes, std::string(text.substr(index, character.bytes)), 1};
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
