#include "mxdiff/detail/MxDiffVmdStatistics.h"

#include <cstddef>
#include <limits>

namespace {

constexpr std::string_view kMappingModeLabel = "Mapping Mode - ";
constexpr std::string_view kVirtualObjectsLabel =
    "Mapping Statistics - Virtual Objects (Current/Max/Cumulative): ";
constexpr std::string_view kPagingLabel = "Paging Statistics";
constexpr std::string_view kPageOutsLabel = "Page Outs: ";
constexpr std::string_view kReferencedObjectsLabel = "Total Objects with reference count > 0 : ";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

unsigned int distance(unsigned int a, unsigned int b) { return a > b ? a - b : b - a; }

// Reads the unsigned decimal number that starts `text` after blanks and an
// optional sign, as "%u" would, but never beyond `text` (one line). Leaves
// `value` as it was when no digit follows; false when the number is negative
// or too large.
bool readUnsigned(std::string_view text, unsigned int& value) {
  std::size_t index = text.find_first_not_of(" \t\v\f\r");
  if (index == std::string_view::npos) return true;
  const bool negative = text[index] == '-';
  if (negative || text[index] == '+') ++index;
  unsigned long long number = 0;
  const std::size_t firstDigit = index;
  for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index) {
    number = number * 10 + static_cast<unsigned long long>(text[index] - '0');
    if (number > std::numeric_limits<unsigned int>::max()) return false;
  }
  if (index == firstDigit) return true;
  if (negative) return false;
  value = static_cast<unsigned int>(number);
  return true;
}

}  // namespace

// Line 2 holds the mapping mode, line 4 the virtual objects, line 5 the page
// outs, and any later line may hold the referenced objects; the last such line
// counts. A line that carries a figure must end with a line feed.
bool MxDiffVmdStatistics::parseLine(unsigned int lineNumber, std::string_view line, bool terminated) {
  switch (lineNumber) {
    case 0:
    case 1:
    case 3:
      return true;
    case 2:
      if (!terminated || !startsWith(line, kMappingModeLabel)) return false;
      mappingMode = std::string(line.substr(kMappingModeLabel.size()));
      return true;
    case 4: {
      if (!terminated || !startsWith(line, kVirtualObjectsLabel)) return false;
      // Current/Max/Cumulative: the cumulative count follows the second slash.
      const std::string_view counts = line.substr(kVirtualObjectsLabel.size());
      const std::size_t first = counts.find('/');
      if (first == std::string_view::npos) return false;
      const std::size_t second = counts.find('/', first + 1);
      if (second == std::string_view::npos) return false;
      return readUnsigned(counts.substr(second + 1), virtualObjects);
    }
    case 5: {
      if (!terminated || !startsWith(line, kPagingLabel)) return false;
      const std::size_t pageOuts = line.find(kPageOutsLabel);
      if (pageOuts == std::string_view::npos) return false;
      return readUnsigned(line.substr(pageOuts + kPageOutsLabel.size()), this->pageOuts);
    }
    default:
      if (!startsWith(line, kReferencedObjectsLabel)) return true;
      return terminated && readUnsigned(line.substr(kReferencedObjectsLabel.size()), referencedObjects);
  }
}

bool MxDiffVmdStatistics::parse(std::string_view text) {
  unsigned int linesRead = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const bool terminated = end != std::string_view::npos;
    const std::string_view line = text.substr(start, terminated ? end - start : std::string_view::npos);
    if (!parseLine(linesRead, line, terminated)) return false;
    ++linesRead;
    if (!terminated) break;
    start = end + 1;
  }
  // Lines 2, 4 and 5 always carry figures: a text that ends before them holds no statistics.
  return linesRead > 5;
}

bool MxDiffVmdStatistics::matches(const MxDiffVmdStatistics& other,
                                  const MxDiffVmdTolerances& tolerances) const {
  return mappingMode == other.mappingMode &&
         distance(virtualObjects, other.virtualObjects) <= tolerances.virtualObjects &&
         distance(pageOuts, other.pageOuts) <= tolerances.pageOuts &&
         referencedObjects == other.referencedObjects;
}
