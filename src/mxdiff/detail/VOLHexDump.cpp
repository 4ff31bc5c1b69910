/*
 * Builds the dump line by line. Each line gives one DumpSide per block for the hex and character
 * columns, plus marker strings built alongside. Only lines with a difference are written, and the
 * totals line follows them.
 */
#include "mxdiff/detail/VOLHexDump.h"

#include <cstdio>

namespace {

constexpr unsigned kColumns = 16;
constexpr int kFirstLines = 10;
constexpr const char* kBlankColumn = "    ";

// One side of a dump line: the hex column and the printable characters.
class DumpSide {
 public:
  // A null block gets its "(null)" text once here; add and padColumn then leave it unchanged.
  explicit DumpSide(const char* bytes) : m_bytes(bytes), m_hex(bytes ? "" : "  (null)") {}

  void add(unsigned index) {
    if (!m_bytes) return;
    const auto byte = static_cast<unsigned char>(m_bytes[index]);
    char cell[8];
    std::snprintf(cell, sizeof cell, "  %02X", byte);
    m_hex += cell;
    m_characters += byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
  }
  void padColumn() {
    if (m_bytes) m_hex += kBlankColumn;
  }
  void appendTo(std::string& text, const char* label) const {
    text.append(label).append(m_hex).append("     ").append(m_characters).append("\n");
  }

 private:
  const char* m_bytes;
  std::string m_hex;
  std::string m_characters;
};

}  // namespace

std::string VOLHexDump::text(const char* actual, const char* expected, unsigned count, std::uint64_t offset,
                             Lines lines) {
  const bool nullSide = !actual || !expected;
  std::string text;
  unsigned compared = 0;
  unsigned unequal = 0;
  int linesShown = 0;
  // Under Lines::All linesShown never grows, so the loop runs until every byte is used.
  while (count > 0 && linesShown < kFirstLines) {
    const std::uint64_t lineOffset = offset + compared;
    DumpSide actualSide(actual);
    DumpSide expectedSide(expected);
    std::string markers;
    std::string markerCharacters;
    bool lineDiffers = false;
    unsigned column = 0;
    for (; column < kColumns && count > 0; ++column, ++compared, --count) {
      actualSide.add(compared);
      expectedSide.add(compared);
      if (!nullSide && actual[compared] == expected[compared]) {
        markers += kBlankColumn;
        markerCharacters += ' ';
      } else {
        markers += "  ^^";
        markerCharacters += '^';
        ++unequal;
        lineDiffers = true;
      }
    }
    // A short last line is padded to 16 columns: 20 bytes give one full line and a line of 4 bytes
    // plus 12 blank columns. The characters columns are not padded.
    for (; column < kColumns; ++column) {
      actualSide.padColumn();
      expectedSide.padColumn();
      markers += kBlankColumn;
    }
    if (lineDiffers) {
      if (lines == Lines::FirstTen) ++linesShown;
      char header[64];
      // With the # flag a zero offset prints as "0", not "0X0", so the first line reads "Offset: 0
      // (0)".
      std::snprintf(header, sizeof header, "Offset: %#llX (%llu)\n",
                    static_cast<unsigned long long>(lineOffset), static_cast<unsigned long long>(lineOffset));
      text += header;
      actualSide.appendTo(text, "  actual:");
      expectedSide.appendTo(text, "expected:");
      text.append("         ").append(markers).append("     ").append(markerCharacters).append("\n");
    }
    // With a null block only the first line is compared, so `compared` is at most 16 there.
    if (nullSide) break;
  }
  char totals[96];
  std::snprintf(totals, sizeof totals, "%u bytes compared.  A total of %u bytes unequal\n", compared,
                unequal);
  return text + totals;
}
