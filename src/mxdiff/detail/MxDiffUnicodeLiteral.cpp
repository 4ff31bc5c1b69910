#include "mxdiff/detail/MxDiffUnicodeLiteral.h"

#include <cstring>
#include <utility>

namespace {

// Characters of report pages from the most to the least common, as counted
// in generated report pages; a character not listed is rarer than all of them.
constexpr char16_t kCommonUnits[] = u"\"l east=crdi_n<>po1hb2043567\r\n89:/y-w',STIHvfgx()kC.u";

std::size_t commonness(char16_t unit) {
  const std::size_t count = sizeof(kCommonUnits) / sizeof(kCommonUnits[0]) - 1;
  for (std::size_t rank = 0; rank < count; ++rank) {
    if (kCommonUnits[rank] == unit) return count - rank;
  }
  return 0;
}

// The unit of `text` least likely to occur in a report: the fewer places
// memchr stops at, the faster the search.
std::size_t rarestUnit(const std::u16string& text) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (commonness(text[i]) < commonness(text[best])) best = i;
  }
  return best;
}

}  // namespace

MxDiffUnicodeLiteral::MxDiffUnicodeLiteral() : m_probe(0) {}

MxDiffUnicodeLiteral::MxDiffUnicodeLiteral(std::u16string text) : m_text(std::move(text)), m_probe(0) {
  m_probe = rarestUnit(m_text);
}

unsigned char MxDiffUnicodeLiteral::probeByte() const {
  // The low byte, unless it is 0 (as the high byte of every ASCII unit is).
  const char16_t unit = m_text[m_probe];
  const unsigned char low = static_cast<unsigned char>(unit & 0xFF);
  return low != 0 ? low : static_cast<unsigned char>(unit >> 8);
}

std::size_t MxDiffUnicodeLiteral::findIn(const char16_t* text, std::size_t length, std::size_t from) const {
  const std::size_t size = m_text.size();
  if (size == 0 || from > length || length - from < size) return npos;
  const char16_t probe = m_text[m_probe];
  const unsigned char byte = probeByte();
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  // The probe unit of an occurrence at `from` ... `length - size`.
  std::size_t unit = from + m_probe;
  const std::size_t lastUnit = length - size + m_probe;
  while (unit <= lastUnit) {
    const std::size_t firstByte = unit * sizeof(char16_t);
    const std::size_t endByte = (lastUnit + 1) * sizeof(char16_t);
    const void* hit = std::memchr(bytes + firstByte, byte, endByte - firstByte);
    if (!hit) return npos;
    // The byte may belong to either half of a unit: compare whole units.
    unit = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes) / sizeof(char16_t);
    if (text[unit] == probe) {
      const std::size_t start = unit - m_probe;
      if (std::memcmp(text + start, m_text.data(), size * sizeof(char16_t)) == 0) return start;
    }
    ++unit;
  }
  return npos;
}

std::size_t MxDiffUnicodeLiteral::findLastIn(const char16_t* text, std::size_t length) const {
  const std::size_t size = m_text.size();
  if (size == 0 || length < size) return npos;
  const char16_t probe = m_text[m_probe];
  const unsigned char byte = probeByte();
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  // Units m_probe ... endUnit - 1 may hold the probe of an occurrence.
  std::size_t endUnit = length - size + m_probe + 1;
  while (endUnit > m_probe) {
    const std::size_t firstByte = m_probe * sizeof(char16_t);
    const void* hit = memrchr(bytes + firstByte, byte, endUnit * sizeof(char16_t) - firstByte);
    if (!hit) return npos;
    const std::size_t unit =
        static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes) / sizeof(char16_t);
    if (text[unit] == probe) {
      const std::size_t start = unit - m_probe;
      if (std::memcmp(text + start, m_text.data(), size * sizeof(char16_t)) == 0) return start;
    }
    endUnit = unit;
  }
  return npos;
}

bool MxDiffUnicodeLiteral::isAt(const char16_t* text, std::size_t length, std::size_t at) const {
  return at <= length && length - at >= m_text.size() &&
         std::memcmp(text + at, m_text.data(), m_text.size() * sizeof(char16_t)) == 0;
}
