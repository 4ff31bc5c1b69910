/*
 * Escapes text for XML. Markup characters, tab, newline and carriage return become references, and
 * a valid UTF-8 sequence of a character XML allows is copied whole. Any other control or high byte
 * is shown as the visible text \xNN.
 */
#include "cli/XmlText.h"

#include <cstdio>

namespace mxcli {
namespace {

/// The length of the valid UTF-8 sequence at `index` of a character XML allows, or 0.
std::size_t xmlCharacterLength(const std::string& text, std::size_t index) {
  // Takes the sequence length from the lead byte; continuation bytes (0x80 to 0xBF) give 0, and
  // ASCII never reaches here.
  const auto lead = static_cast<unsigned char>(text[index]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || index + length > text.size()) return 0;
  // Keeps the payload bits of the lead byte: 0x1F for a 2-byte sequence, 0x0F for 3 and 0x07 for
  // 4. Example: "é" is C3 A9, giving (0x03 << 6) | 0x29 = 0xE9.
  char32_t codePoint = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[index + k]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Refuses overlong forms by the smallest code point each length may hold, so C0 80 decodes to 0,
  // below 0x80, and is refused. Surrogates, U+FFFE and U+FFFF are refused too.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool allowed = codePoint >= smallest[length] && codePoint <= 0x10FFFF &&
                       (codePoint < 0xD800 || codePoint > 0xDFFF) && codePoint != 0xFFFE &&
                       codePoint != 0xFFFF;
  return allowed ? length : 0;
}

}  // namespace

std::string xmlEscape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t index = 0; index < text.size();) {
    const auto byte = static_cast<unsigned char>(text[index]);
    switch (byte) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      // Tab, newline and carriage return are written as references so that an XML parser keeps
      // them in attribute values instead of turning them into spaces.
      case '\t':
        escaped += "&#9;";
        break;
      case '\n':
        escaped += "&#10;";
        break;
      case '\r':
        escaped += "&#13;";
        break;
      default:
        if (byte >= 0x20 && byte < 0x7F) {
          escaped += static_cast<char>(byte);
        } else if (const std::size_t length = byte >= 0x80 ? xmlCharacterLength(text, index) : 0) {
          escaped.append(text, index, length);
          index += length;
          continue;
        } else {
          // Control bytes, 0x7F and each byte of a refused sequence become four visible
          // characters, for example 0x01 as \x01; eight bytes hold them and the terminator.
          char visible[8];
          std::snprintf(visible, sizeof visible, "\\x%02X", byte);
          escaped += visible;
        }
    }
    ++index;
  }
  return escaped;
}

}  // namespace mxcli
