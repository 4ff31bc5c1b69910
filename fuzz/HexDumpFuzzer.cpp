// The harness's hex dump text of two arbitrary byte slices ("actual\ expected").
// The first input byte holds flags: bit 0 shows all lines instead of the first
// ten, bits 1 and 2 make the actual or the expected side null, bit 3 puts the
// positions near the top of the unsigned range. Properties: no read outside
// the slices; the text is the same on a second call; every line has the shape
// VOLHexDump documents; the lines shown are, in order, the 16-byte lines with
// a difference (the first ten of them, or all), or the first line alone when a
// side is null; their cells and characters decode back to the input's bytes
// and mark exactly the differing ones; the totals count what was looked at.

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "mxdiff/detail/VOLHexDump.h"

namespace {

constexpr std::size_t kColumns = 16;
constexpr std::size_t kFirstLines = 10;
constexpr std::size_t kCellWidth = 4;
constexpr std::size_t kLabelWidth = 9;  // "  actual:", "expected:" and the markers' indent
const std::string kGap = "     ";       // between the cells and the characters

using fuzz::check;

// A copy of `bytes` in an array of exactly their size, or null.
std::unique_ptr<char[]> slice(const std::string& bytes, bool null) {
  if (null) return nullptr;
  std::unique_ptr<char[]> copy(new char[bytes.size()]);
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  return copy;
}

std::vector<std::string> linesOf(const std::string& text) {
  check(!text.empty() && text.back() == '\n', "the dump ends with a newline");
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

char shown(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.'; }

std::string hexCell(unsigned char byte) {
  const char* digits = "0123456789ABCDEF";
  return std::string("  ") + digits[byte >> 4] + digits[byte & 0xF];
}

std::string hexOffset(std::uint64_t value) {
  if (value == 0) return "0";
  std::string digits;
  for (; value != 0; value >>= 4) digits.insert(digits.begin(), "0123456789ABCDEF"[value & 0xF]);
  return "0X" + digits;
}

// Every byte of a null side counts as different.
bool differsAt(const char* actual, const char* expected, std::size_t at) {
  return !actual || !expected || actual[at] != expected[at];
}

// What a line of the dump must show: `bytes` bytes from position `at`.
struct LineView {
  const char* actual;
  const char* expected;
  std::size_t at;
  std::size_t bytes;

  bool differs(std::size_t column) const { return differsAt(actual, expected, at + column); }
};

// "<label><16 cells>     <characters>", or "<label>  (null)     " for a null side.
void checkSide(const std::string& line, const char* label, const char* side, const LineView& view) {
  check(line.compare(0, kLabelWidth, label) == 0, "a side line starts with its label");
  if (!side) {
    check(line == std::string(label) + "  (null)" + kGap, "a null side shows (null) alone");
    return;
  }
  std::string expectedLine = label;
  std::string characters;
  for (std::size_t column = 0; column < kColumns; ++column) {
    if (column < view.bytes) {
      const auto byte = static_cast<unsigned char>(side[view.at + column]);
      expectedLine += hexCell(byte);
      characters += shown(byte);
    } else {
      expectedLine += std::string(kCellWidth, ' ');
    }
  }
  check(line == expectedLine + kGap + characters, "a side line shows the input's bytes");
}

// Nine blanks, a cell per column ("  ^^" under a difference), then a '^' or a
// blank for each byte of the line.
void checkMarkers(const std::string& line, const LineView& view) {
  std::string expectedLine(kLabelWidth, ' ');
  std::string characters;
  bool anyDifference = false;
  for (std::size_t column = 0; column < kColumns; ++column) {
    const bool differs = column < view.bytes && view.differs(column);
    anyDifference = anyDifference || differs;
    expectedLine += differs ? "  ^^" : "    ";
    if (column < view.bytes) characters += differs ? '^' : ' ';
  }
  check(anyDifference, "a line is shown only when it has a difference");
  check(line == expectedLine + kGap + characters, "the markers mark exactly the differing bytes");
}

// The positions, relative to the slices, of the lines the dump must show.
std::vector<std::size_t> linesToShow(const char* actual, const char* expected, std::size_t count, bool all) {
  std::vector<std::size_t> starts;
  if (!actual || !expected) {
    if (count > 0) starts.push_back(0);
    return starts;
  }
  for (std::size_t at = 0; at < count && (all || starts.size() < kFirstLines); at += kColumns) {
    const std::size_t bytes = std::min(kColumns, count - at);
    if (std::memcmp(actual + at, expected + at, bytes) != 0) starts.push_back(at);
  }
  return starts;
}

void checkDump(const std::string& dump, const char* actual, const char* expected, std::size_t count,
               std::uint64_t offset, bool all) {
  const std::vector<std::string> lines = linesOf(dump);
  const std::vector<std::size_t> starts = linesToShow(actual, expected, count, all);
  check(lines.size() == starts.size() * 4 + 1, "four lines per line shown, then the totals");

  for (std::size_t shownLine = 0; shownLine < starts.size(); ++shownLine) {
    const LineView view{actual, expected, starts[shownLine], std::min(kColumns, count - starts[shownLine])};
    const std::uint64_t position = offset + view.at;
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(shownLine * 4);
    check(first[0] == "Offset: " + hexOffset(position) + " (" + std::to_string(position) + ")",
          "the header names the line's position in hex and decimal");
    checkSide(first[1], "  actual:", actual, view);
    checkSide(first[2], "expected:", expected, view);
    checkMarkers(first[3], view);
  }

  // Looked at: every byte, but only up to the end of the tenth line shown, or
  // the first line when a side is null.
  std::size_t compared = count;
  if (!actual || !expected) {
    compared = std::min(kColumns, count);
  } else if (!all && starts.size() == kFirstLines) {
    compared = std::min(starts.back() + kColumns, count);
  }
  std::size_t unequal = 0;
  for (std::size_t at = 0; at < compared; ++at) unequal += differsAt(actual, expected, at) ? 1 : 0;
  check(lines.back() == std::to_string(compared) + " bytes compared.  A total of " + std::to_string(unequal) +
                            " bytes unequal",
        "the totals count the bytes looked at and the differing ones");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const fuzz::TextPair pair = fuzz::splitPair(data + 1, size - 1);
  const bool all = (flags & 1) != 0;
  const bool actualNull = (flags & 2) != 0;
  const bool expectedNull = (flags & 4) != 0;
  const std::unique_ptr<char[]> actual = slice(pair.first, actualNull);
  const std::unique_ptr<char[]> expected = slice(pair.second, expectedNull);
  // A null side has no bytes of its own: the other side's length counts (the
  // first's when both are null; nothing is read then).
  std::size_t count = std::min(pair.first.size(), pair.second.size());
  if (actualNull) count = pair.second.size();
  if (expectedNull) count = pair.first.size();
  const std::uint64_t offset = (flags & 8) != 0 ? UINT_MAX - 40 : 0;
  const VOLHexDump::Lines lines = all ? VOLHexDump::Lines::All : VOLHexDump::Lines::FirstTen;

  const std::string dump =
      VOLHexDump::text(actual.get(), expected.get(), static_cast<unsigned>(count), offset, lines);
  check(dump == VOLHexDump::text(actual.get(), expected.get(), static_cast<unsigned>(count), offset, lines),
        "the same input gives the same text");
  checkDump(dump, actual.get(), expected.get(), count, offset, all);
  return 0;
}
