// VMD comparison of arbitrary pairs ("master\ actual"), each a NUL-terminated
// copy in an array of exactly its size, and each whole, NUL bytes included,
// with its length.
// Properties: the result is a pass or a contents-differ result carrying the
// names it was given; its verdict is that of a plain model of the statistics
// lines below; swapping master and actual gives the same verdict; a text
// compared with itself passes exactly when the model can read it; a null text
// reads as an empty one; a text given with its length is read to its end.

#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "FuzzInput.h"
#include "mxdiff/mxdiff.h"

namespace {

// ---- Model ---------------------------------------------------------------------

struct Figures {
  std::string mappingMode;
  unsigned virtualObjects = 0;
  unsigned pageOuts = 0;
  unsigned referencedObjects = 0;
};

struct Line {
  std::string text;
  bool terminated;  ///< a line feed follows it
};

std::vector<Line> linesOf(const std::string& text) {
  std::vector<Line> lines;
  std::string current;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back({current, true});
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back({current, false});
  return lines;
}

const std::string kMappingModeLabel = "Mapping Mode - ";
const std::string kVirtualObjectsLabel = "Mapping Statistics - Virtual Objects (Current/Max/Cumulative): ";
const std::string kPagingLabel = "Paging Statistics";
const std::string kPageOutsLabel = "Page Outs: ";
const std::string kReferencedObjectsLabel = "Total Objects with reference count > 0 : ";

bool startsWith(const std::string& text, const std::string& label) { return text.rfind(label, 0) == 0; }

// A count as "%u" reads it at the start of `field`, except that a negative
// number or one past UINT_MAX is malformed rather than wrapped. No digits:
// `count` stays as it was.
bool readCount(const std::string& field, unsigned& count) {
  std::size_t at = 0;
  while (at < field.size() && std::isspace(static_cast<unsigned char>(field[at]))) ++at;
  const bool negative = at < field.size() && field[at] == '-';
  if (at < field.size() && (field[at] == '+' || field[at] == '-')) ++at;
  std::size_t end = at;
  while (end < field.size() && std::isdigit(static_cast<unsigned char>(field[end]))) ++end;
  if (end == at) return true;
  if (negative) return false;
  while (at + 1 < end && field[at] == '0') ++at;
  if (end - at > 10) return false;
  const unsigned long long value = std::stoull(field.substr(at, end - at));
  if (value > UINT_MAX) return false;
  count = static_cast<unsigned>(value);
  return true;
}

// The figures of `text`, or nothing when a line that carries one is malformed.
std::optional<Figures> readFigures(const std::string& text) {
  const std::vector<Line> lines = linesOf(text);
  Figures figures;
  for (std::size_t number = 0; number < lines.size(); ++number) {
    const Line& line = lines[number];
    if (number == 2) {
      if (!line.terminated || !startsWith(line.text, kMappingModeLabel)) return std::nullopt;
      figures.mappingMode = line.text.substr(kMappingModeLabel.size());
    } else if (number == 4) {
      if (!line.terminated || !startsWith(line.text, kVirtualObjectsLabel)) return std::nullopt;
      // Current/Max/Cumulative: the cumulative count follows the second slash.
      const std::size_t first = line.text.find('/', kVirtualObjectsLabel.size());
      const std::size_t second = first == std::string::npos ? first : line.text.find('/', first + 1);
      if (second == std::string::npos || !readCount(line.text.substr(second + 1), figures.virtualObjects)) {
        return std::nullopt;
      }
    } else if (number == 5) {
      if (!line.terminated || !startsWith(line.text, kPagingLabel)) return std::nullopt;
      const std::size_t label = line.text.find(kPageOutsLabel);
      if (label == std::string::npos ||
          !readCount(line.text.substr(label + kPageOutsLabel.size()), figures.pageOuts)) {
        return std::nullopt;
      }
    } else if (number > 5 && startsWith(line.text, kReferencedObjectsLabel)) {
      if (!line.terminated ||
          !readCount(line.text.substr(kReferencedObjectsLabel.size()), figures.referencedObjects)) {
        return std::nullopt;
      }
    }
  }
  // Without the lines up to the paging line there are no statistics to compare.
  if (lines.size() <= 5) return std::nullopt;
  return figures;
}

unsigned distance(unsigned a, unsigned b) { return a > b ? a - b : b - a; }

bool modelPasses(const std::optional<Figures>& master, const std::optional<Figures>& actual) {
  return master && actual && master->mappingMode == actual->mappingMode &&
         distance(master->virtualObjects, actual->virtualObjects) <= 20 &&
         distance(master->pageOuts, actual->pageOuts) <= 2 &&
         master->referencedObjects == actual->referencedObjects;
}

// ---- Library -------------------------------------------------------------------

bool passes(const std::unique_ptr<MxDiffResult>& result) {
  fuzz::check(result != nullptr, "a comparison gives a result");
  const MxDiffResult& outcome = *result;
  fuzz::check(typeid(outcome) == typeid(MxDiffResultPass) || typeid(outcome) == typeid(MxDiffResultFailDiff),
              "the result is a pass or a contents-differ result");
  fuzz::check(outcome.getMasterName() == "master" && outcome.getActualName() == "actual",
              "the result carries the names it was given");
  return outcome.isPassed();
}

bool passes(const char* master, const char* actual) {
  return passes(MxDiffLib::vmdCompare("master", "actual", master, actual));
}

// Both texts whole, in arrays of exactly their size.
bool passesWhole(const std::string& master, const std::string& actual) {
  const std::unique_ptr<char[]> masterCopy(new char[master.size()]);
  const std::unique_ptr<char[]> actualCopy(new char[actual.size()]);
  std::copy(master.begin(), master.end(), masterCopy.get());
  std::copy(actual.begin(), actual.end(), actualCopy.get());
  return passes(MxDiffLib::vmdCompare("master", "actual", masterCopy.get(), master.size(), actualCopy.get(),
                                      actual.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::TextPair pair = fuzz::splitPair(data, size);
  const std::unique_ptr<char[]> master = fuzz::exactText(pair.first);
  const std::unique_ptr<char[]> actual = fuzz::exactText(pair.second);
  const std::optional<Figures> masterFigures = readFigures(master.get());
  const std::optional<Figures> actualFigures = readFigures(actual.get());

  const bool verdict = passes(master.get(), actual.get());
  fuzz::check(verdict == modelPasses(masterFigures, actualFigures), "the verdict is that of the model");
  fuzz::check(passes(actual.get(), master.get()) == verdict, "swapping master and actual keeps the verdict");
  fuzz::check(passes(master.get(), master.get()) == masterFigures.has_value(),
              "a text equals itself exactly when it can be read");
  fuzz::check(passes(nullptr, actual.get()) == passes("", actual.get()), "a null text reads as an empty one");
  fuzz::check(
      passesWhole(pair.first, pair.second) == modelPasses(readFigures(pair.first), readFigures(pair.second)),
      "a text given with its length is read to its end");
  return 0;
}
