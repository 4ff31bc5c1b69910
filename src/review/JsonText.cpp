/*
 * Converts arbitrary bytes into readable text that can be turned back into the same bytes.
 * jsonSafeText escapes backslashes, NUL and bytes that are not part of any UTF-8 character, and
 * bytesOfJsonSafeText undoes exactly those escapes. shownCharacterAt decides how many bytes a
 * non-ASCII character spans.
 */
#include "review/JsonText.h"

#include <cstdio>

#include "review/ConsoleText.h"

namespace mxcli {
namespace {

void appendHexEscaped(std::string& text, unsigned char byte) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  text += escaped;
}

/// The value of an upper-case hex digit, or -1.
int hexDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace

std::string jsonSafeText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t index = 0; index < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[index]);
    std::size_t length = 1;
    if (byte == '\\') {
      // Doubling the backslash keeps a literal "\x41" in the input apart from the escape for byte
      // 0x41.
      text += "\\\\";
    } else if (byte == 0) {
      appendHexEscaped(text, byte);
    } else if (byte < 0x80) {
      text += static_cast<char>(byte);
    } else {
      // The console shows a byte that is not UTF-8 as a character of one byte; a UTF-8 character has more.
      length = shownCharacterAt(bytes, index).bytes;
      // A lone byte such as 0xFF has length 1 and becomes "\xFF"; a valid two-byte character is
      // copied whole.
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

std::string bytesOfJsonSafeText(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    // A lone backslash at the very end is copied as it is.
    if (text[index] != '\\' || index + 1 == text.size()) {
      bytes += text[index];
    } else if (text[index + 1] == 'x' && index + 3 < text.size() && hexDigit(text[index + 2]) >= 0 &&
               hexDigit(text[index + 3]) >= 0) {
      bytes += static_cast<char>(hexDigit(text[index + 2]) * 16 + hexDigit(text[index + 3]));
      index += 3;
    } else {
      // Any other backslash pair gives its second character, so "\\" becomes one backslash.
      bytes += text[++index];
    }
  }
  return bytes;
}

}  // namespace mxcli
