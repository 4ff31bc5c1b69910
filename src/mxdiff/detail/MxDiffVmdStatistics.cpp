#include "mxdiff/detail/MxDiffVmdStatistics.h"

#include <cstddef>
#include <limits>
#include <string>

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

std::string expected(std::string_view label) { return "expected \"" + std::string(label) + '"'; }

// Reads the unsigned decimal number that starts `text` after blanks and an
// optional sign, as "%u" would, but never beyond `text` (one line). Leaves
// `value` as it was when no digit follows. Returns what is wrong with the
// number of the figure `name`: negative or too large; empty when nothing is.
std::string readUnsigned(std::string_view text, const char* name, unsigned int& value) {
  std::size_t index = text.find_first_not_of(" \t\v\f\r");
  if (index == std::string_view::npos) return {};
  const std::size_t numberStart = index;
  const bool negative = text[index] == '-';
  if (negative || text[index] == '+') ++index;
  const std::size_t firstDigit = index;
  while (index < text.size() && text[index] >= '0' && text[index] <= '9') ++index;
  if (index == firstDigit) return {};
  // A run of digits long enough to fill a screen is shown by its start.
  constexpr std::size_t kShownDigits = 24;
  const std::string_view written = text.substr(numberStart, index - numberStart);
  const std::string number = written.size() > kShownDigits
                                 ? std::string(written.substr(0, kShownDigits)) + "..."
                                 : std::string(written);
  if (negative) return std::string(name) + " " + number + " is negative";
  unsigned long long parsed = 0;
  for (std::size_t digit = firstDigit; digit < index; ++digit) {
    parsed = parsed * 10 + static_cast<unsigned long long>(text[digit] - '0');
    if (parsed > std::numeric_limits<unsigned int>::max())
      return std::string(name) + " " + number + " is larger than " +
             std::to_string(std::numeric_limits<unsigned int>::max());
  }
  value = static_cast<unsigned int>(parsed);
  return {};
}

}  // namespace

// Line 2 holds the mapping mode, line 4 the virtual objects, line 5 the page
// outs, and any later line may hold the referenced objects; the last such line
// counts. A line that carries a figure must end with a line feed.
std::string MxDiffVmdStatistics::problemOfLine(unsigned int lineNumber, std::string_view line,
                                               bool terminated) {
  constexpr std::string_view kUnterminated = "ends without a line feed";
  switch (lineNumber) {
    case 0:
    case 1:
    case 3:
      return {};
    case 2:
      if (!startsWith(line, kMappingModeLabel)) return expected(kMappingModeLabel);
      if (!terminated) return std::string(kUnterminated);
      mappingMode = std::string(line.substr(kMappingModeLabel.size()));
      return {};
    case 4: {
      if (!startsWith(line, kVirtualObjectsLabel)) return expected(kVirtualObjectsLabel);
      if (!terminated) return std::string(kUnterminated);
      // Current/Max/Cumulative: the cumulative count follows the second slash.
      const std::string_view counts = line.substr(kVirtualObjectsLabel.size());
      const std::size_t first = counts.find('/');
      const std::size_t second = first == std::string_view::npos ? first : counts.find('/', first + 1);
      if (second == std::string_view::npos)
        return "expected the counts as Current/Max/Cumulative, such as 12/40/1000";
      return readUnsigned(counts.substr(second + 1), kVirtualObjectsName, virtualObjects);
    }
    case 5: {
      if (!startsWith(line, kPagingLabel)) return expected(kPagingLabel);
      if (!terminated) return std::string(kUnterminated);
      const std::size_t label = line.find(kPageOutsLabel);
      if (label == std::string_view::npos) return expected(kPageOutsLabel) + " in the paging statistics";
      return readUnsigned(line.substr(label + kPageOutsLabel.size()), kPageOutsName, pageOuts);
    }
    default:
      if (!startsWith(line, kReferencedObjectsLabel)) return {};
      if (!terminated) return std::string(kUnterminated);
      return readUnsigned(line.substr(kReferencedObjectsLabel.size()), kReferencedObjectsName,
                          referencedObjects);
  }
}

bool MxDiffVmdStatistics::parse(std::string_view text) {
  m_parseProblem.clear();
  unsigned int linesRead = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const bool terminated = end != std::string_view::npos;
    const std::string_view line = text.substr(start, terminated ? end - start : std::string_view::npos);
    const std::string problem = problemOfLine(linesRead, line, terminated);
    ++linesRead;
    if (!problem.empty()) {
      m_parseProblem = "line " + std::to_string(linesRead) + ": " + problem;
      return false;
    }
    if (!terminated) break;
    start = end + 1;
  }
  // Lines 2, 4 and 5 always carry figures: a text that ends before them holds no statistics.
  if (linesRead > 5) return true;
  m_parseProblem = linesRead == 0 ? std::string("is empty")
                                  : "ends after line " + std::to_string(linesRead) +
                                        ", before the paging statistics on line 6";
  return false;
}

bool MxDiffVmdStatistics::matches(const MxDiffVmdStatistics& other,
                                  const MxDiffVmdTolerances& tolerances) const {
  return mappingMode == other.mappingMode &&
         distance(virtualObjects, other.virtualObjects) <= tolerances.virtualObjects &&
         distance(pageOuts, other.pageOuts) <= tolerances.pageOuts &&
         referencedObjects == other.referencedObjects;
}
