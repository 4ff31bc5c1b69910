#include "mxdiff/platform/MxHelper.h"

#include <cstring>

#include "mxdiff/platform/KELByteBuffer.h"
#include "mxdiff/platform/KELDowncastSize.h"
#include "mxdiff/platform/KELThrowable.h"

namespace {

// U+FFFD in UTF-8: stands for each byte that XML cannot carry.
constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

// The escaped form of the characters that are markup, and of line ends, which
// a parser would otherwise fold or which would split a one-line record.
const char* characterReference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&apos;";
    case '\n':
      return "&#10;";
    case '\r':
      return "&#13;";
    default:
      return nullptr;
  }
}

// The byte length of the UTF-8 sequence at the start of `bytes` when it is
// well-formed and encodes a character that XML 1.0 allows; 0 otherwise (other
// control characters, surrogates, U+FFFE, U+FFFF, overlong or cut sequences).
std::size_t xmlCharacterLength(const unsigned char* bytes, std::size_t available) {
  const unsigned char lead = bytes[0];
  if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
  std::size_t length = 0;
  char32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (length > available) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((bytes[k] & 0xC0u) != 0x80u) return 0;
    codePoint = (codePoint << 6) | (bytes[k] & 0x3Fu);
  }
  constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallestOfLength[length] || codePoint > 0x10FFFF) return 0;
  if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint == 0xFFFE || codePoint == 0xFFFF) return 0;
  return length;
}

}  // namespace

void MxHelper::fileBasename(const std::string& fileName, std::string& base, std::string& extension) {
  const std::string::size_type dot = fileName.rfind('.');
  if (dot == std::string::npos) {
    base = fileName;
    extension.clear();
  } else {
    base = fileName.substr(0, dot);
    extension = fileName.substr(dot + 1);
  }
}

std::uint32_t MxHelper::safe_streamsize(std::int64_t size) {
  if (size < 0) throw KELThrowable("Negative stream size", __FILE__, __LINE__);
  return KELDowncastSize::uint32(static_cast<std::uint64_t>(size), __FILE__, __LINE__);
}

void MxHelper::xmlEncode(const char* text, std::size_t length, KELByteBuffer& buffer) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (i < length) {
    if (const char* reference = characterReference(text[i])) {
      buffer.append(reference, std::strlen(reference));
      ++i;
      continue;
    }
    const std::size_t characterLength = xmlCharacterLength(bytes + i, length - i);
    if (characterLength == 0) {
      buffer.append(kReplacementCharacter, sizeof kReplacementCharacter - 1);
      ++i;
    } else {
      buffer.append(text + i, characterLength);
      i += characterLength;
    }
  }
}
