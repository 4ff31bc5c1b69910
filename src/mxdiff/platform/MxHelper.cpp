/*
 * Small string helpers: splitting names at their last dot, a checked conversion of a 64-bit size
 * to 32 bits, and XML escaping. xmlEncode walks the text byte by byte. It writes entities for
 * markup and whitespace characters, printable ASCII as it is, and valid UTF-8 sequences whole once
 * MxUtf8 has given their length. Every remaining byte becomes "\xNN".
 */
#include "mxdiff/platform/MxHelper.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "mxdiff/platform/KELByteBuffer.h"
#include "mxdiff/platform/KELDowncastSize.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/KELThrowable.h"
#include "mxdiff/platform/MxUtf8.h"

namespace {

// The length of the valid UTF-8 sequence at `index` of a character XML 1.0
// allows, or 0.
std::size_t xmlCharacterLength(const char* text, std::size_t length, std::size_t index) {
  const MxUtf8::Character character = MxUtf8::characterAt(std::string_view(text, length), index);
  // U+FFFE and U+FFFF are not XML characters even when validly encoded. Returning 0 sends the
  // caller to escape the lead byte on its own.
  const bool allowed = character.codePoint != 0xFFFE && character.codePoint != 0xFFFF;
  return allowed ? character.bytes : 0;
}

}  // namespace

void MxHelper::fileBasename(const std::string& fileName, std::string& base, std::string& extension) {
  const std::string::size_type dot = fileName.rfind('.');
  if (dot == std::string::npos) {
    base = fileName;
    extension.clear();
  } else {
    // The split uses the last dot, so "a.tar.gz" gives base "a.tar" and extension "gz". A name
    // ending in a dot gets an empty extension.
    base = fileName.substr(0, dot);
    extension = fileName.substr(dot + 1);
  }
}

std::string MxHelper::fileStem(const std::string& path) {
  std::string file;
  // Only the file part is split, so a dot in a folder name never counts as the extension.
  KELFmDir::splitPath(path, nullptr, &file);
  std::string base;
  std::string extension;
  fileBasename(file, base, extension);
  return base;
}

std::uint32_t MxHelper::safe_streamsize(std::int64_t size) {
  // The negative case is checked first: the cast to unsigned would turn -1 into a huge value,
  // which the downcast would report as too large instead.
  if (size < 0) throw KELThrowable("Negative stream size", __FILE__, __LINE__);
  return KELDowncastSize::uint32(static_cast<std::uint64_t>(size), __FILE__, __LINE__);
}

void MxHelper::xmlEncode(const char* text, std::size_t length, KELByteBuffer& buffer) {
  for (std::size_t index = 0; index < length;) {
    const auto byte = static_cast<unsigned char>(text[index]);
    const char* replacement = nullptr;
    switch (byte) {
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        replacement = "&gt;";
        break;
      case '"':
        replacement = "&quot;";
        break;
      case '\'':
        replacement = "&apos;";
        break;
      case '\t':
        replacement = "&#9;";
        break;
      case '\n':
        replacement = "&#10;";
        break;
      case '\r':
        replacement = "&#13;";
        break;
      default:
        break;
    }
    if (replacement) {
      buffer.append(replacement, std::strlen(replacement));
      ++index;
    } else if (byte >= 0x20 && byte < 0x7F) {
      buffer.append(text + index, 1);
      ++index;
    } else if (const std::size_t characterLength =
                   byte >= 0x80 ? xmlCharacterLength(text, length, index) : 0) {
      buffer.append(text + index, characterLength);
      index += characterLength;
    } else {
      char visible[8];
      std::snprintf(visible, sizeof visible, "\\x%02X", byte);
      // The escape is always 4 bytes: a backslash, "x" and two hex digits. For example, byte 0x01
      // gives "\x01".
      buffer.append(visible, 4);
      ++index;
    }
  }
}
