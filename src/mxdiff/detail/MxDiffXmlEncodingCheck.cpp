#include "mxdiff/detail/MxDiffXmlEncodingCheck.h"

#include <cctype>
#include <cstring>

namespace {

/// How a document's first bytes show its characters are written.
struct Layout {
  std::size_t markSize;  ///< bytes of the byte order mark
  std::size_t unitSize;  ///< bytes per code unit: 1, 2 or 4
  bool bigEndian;
  bool utf8Mark;  ///< begins with the UTF-8 byte order mark
};

struct Signature {
  const char* bytes;
  std::size_t size;
  Layout layout;
};

// The byte order marks, and the start of "<?xml" without one (XML 1.0,
// appendix F). A longer signature comes before one it begins with.
const Signature kSignatures[] = {
    {"\x00\x00\xFE\xFF", 4, {4, 4, true, false}},  {"\xFF\xFE\x00\x00", 4, {4, 4, false, false}},
    {"\x00\x00\x00\x3C", 4, {0, 4, true, false}},  {"\x3C\x00\x00\x00", 4, {0, 4, false, false}},
    {"\xEF\xBB\xBF", 3, {3, 1, false, true}},      {"\xFE\xFF", 2, {2, 2, true, false}},
    {"\xFF\xFE", 2, {2, 2, false, false}},         {"\x00\x3C\x00\x3F", 4, {0, 2, true, false}},
    {"\x3C\x00\x3F\x00", 4, {0, 2, false, false}}, {"\x3C\x3F\x78\x6D", 4, {0, 1, false, false}},
};

struct WideEncoding {
  const char* name;
  std::size_t unitSize;
};

// Names of encodings with 2- and 4-byte code units, as Xerces and ICU know them.
const WideEncoding kWideEncodings[] = {
    {"UTF-16", 2}, {"UTF-16BE", 2}, {"UTF-16LE", 2},        {"UTF16", 2},
    {"UCS-2", 2},  {"UCS2", 2},     {"CSUNICODE", 2},       {"ISO-10646-UCS-2", 2},
    {"UTF-32", 4}, {"UTF-32BE", 4}, {"UTF-32LE", 4},        {"UTF32", 4},
    {"UCS-4", 4},  {"UCS4", 4},     {"ISO-10646-UCS-4", 4}, {"CSUCS4", 4},
};

bool sameName(const std::string& name, const char* known) {
  if (name.size() != std::strlen(known)) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != known[i]) return false;
  }
  return true;
}

/// Bytes per code unit of the encoding `name`; 1 for any other encoding than
/// those of kWideEncodings.
std::size_t unitSizeOf(const std::string& name) {
  for (const WideEncoding& wide : kWideEncodings) {
    if (sameName(name, wide.name)) return wide.unitSize;
  }
  return 1;
}

/// The ASCII characters at the start of a document, read in code units of its
/// layout after the byte order mark.
class AsciiUnits {
 public:
  AsciiUnits(const char* bytes, std::size_t length, const Layout& layout)
      : m_bytes(reinterpret_cast<const unsigned char*>(bytes) + layout.markSize),
        m_count((length - layout.markSize) / layout.unitSize),
        m_layout(layout) {}

  /// The character at `index`, or 0 past the end or for a unit that is not ASCII.
  char at(std::size_t index) const {
    if (index >= m_count) return 0;
    const unsigned char* unit = m_bytes + index * m_layout.unitSize;
    unsigned long value = 0;
    for (std::size_t k = 0; k < m_layout.unitSize; ++k) {
      const std::size_t byte = m_layout.bigEndian ? k : m_layout.unitSize - 1 - k;
      value = (value << 8) | unit[byte];
    }
    return value > 0 && value < 0x80 ? static_cast<char>(value) : '\0';
  }

 private:
  const unsigned char* m_bytes;
  std::size_t m_count;
  const Layout& m_layout;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct Declared {
  std::string name;
  std::size_t at;  ///< index of the name's first character
};

/// The encoding named by the XML declaration at the start of `text`; none
/// when there is no declaration, it names no encoding, or it is malformed.
std::optional<Declared> declaredEncoding(const AsciiUnits& text) {
  std::size_t at = 0;
  for (const char expected : {'<', '?', 'x', 'm', 'l'}) {
    if (text.at(at++) != expected) return std::nullopt;
  }
  if (!isSpace(text.at(at))) return std::nullopt;  // "<?xml-stylesheet" is no declaration
  const auto skipSpaces = [&] {
    while (isSpace(text.at(at))) ++at;
  };
  for (;;) {
    skipSpaces();
    std::string name;
    while (std::isalpha(static_cast<unsigned char>(text.at(at)))) name += text.at(at++);
    if (name.empty()) return std::nullopt;  // the end of the declaration, or something malformed
    skipSpaces();
    if (text.at(at++) != '=') return std::nullopt;
    skipSpaces();
    const char quote = text.at(at++);
    if (quote != '"' && quote != '\'') return std::nullopt;
    Declared value{std::string(), at};
    for (char c = text.at(at); c != quote; c = text.at(++at)) {
      if (c == 0) return std::nullopt;
      value.name += c;
    }
    ++at;
    if (name == "encoding") return value;
  }
}

/// The line and column, from 1, of the character at `index`.
MxDiffXmlEncodingCheck::Contradiction located(const AsciiUnits& text, std::size_t index,
                                              std::string message) {
  MxDiffXmlEncodingCheck::Contradiction where{std::move(message), 1, 1};
  for (std::size_t i = 0; i < index; ++i) {
    const char c = text.at(i);
    const bool lineEnd = c == '\n' || (c == '\r' && text.at(i + 1) != '\n');
    where.line += lineEnd ? 1 : 0;
    where.column = lineEnd ? 1 : where.column + (c == '\r' ? 0 : 1);
  }
  return where;
}

std::string bits(std::size_t unitSize) { return std::to_string(unitSize * 8) + "-bit"; }

}  // namespace

std::optional<MxDiffXmlEncodingCheck::Contradiction> MxDiffXmlEncodingCheck::find(const char* bytes,
                                                                                  std::size_t length) {
  for (const Signature& signature : kSignatures) {
    if (length < signature.size || std::memcmp(bytes, signature.bytes, signature.size) != 0) continue;
    const Layout& layout = signature.layout;
    const AsciiUnits text(bytes, length, layout);
    const std::optional<Declared> declared = declaredEncoding(text);
    if (!declared) return std::nullopt;
    if (layout.utf8Mark) {
      if (sameName(declared->name, "UTF-8") || sameName(declared->name, "UTF8")) return std::nullopt;
      return located(text, declared->at,
                     "the declared encoding '" + declared->name +
                         "' contradicts the UTF-8 byte order mark the document begins with");
    }
    const std::size_t declaredUnitSize = unitSizeOf(declared->name);
    // A document in wide units that declares a single-byte encoding is refused by Xerces.
    if (declaredUnitSize == 1 || declaredUnitSize == layout.unitSize) return std::nullopt;
    return located(text, declared->at,
                   "the declared encoding '" + declared->name + "' has " + bits(declaredUnitSize) +
                       " code units, but the document is written in " + bits(layout.unitSize) + " units");
  }
  return std::nullopt;
}
