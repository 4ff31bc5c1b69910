/*
 * Decodes one strictly valid UTF-8 character, giving its length and code point, or zero length for
 * anything malformed.
 */
#include "mxdiff/platform/MxUtf8.h"

MxUtf8::Character MxUtf8::characterAt(std::string_view text, std::size_t index) {
  const auto lead = static_cast<unsigned char>(text[index]);
  if (lead < 0x80) return {1, lead};
  const std::size_t bytes = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (bytes == 0 || index + bytes > text.size()) return {0, 0};
  // Masks away the length marker: for 3 bytes, 0x7F >> 3 = 0x0F keeps the lead's low four bits.
  char32_t codePoint = lead & (0x7F >> bytes);
  for (std::size_t k = 1; k < bytes; ++k) {
    const auto next = static_cast<unsigned char>(text[index + k]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Rejects overlong forms: two bytes encoding 0x41 fall below 0x80.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool scalar =
      codePoint >= smallest[bytes] && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
  return scalar ? Character{bytes, codePoint} : Character{0, 0};
}
