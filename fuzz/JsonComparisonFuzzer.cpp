// JSON comparison with redactions of arbitrary documents ("master\actual"):
// the first line of the master is a list of redactions, one per "|"-separated
// piece. Properties: no crash, a document always equals itself, and a pair's
// verdict is the same both ways round but for which side is unreadable.

#include <string>
#include <vector>

#include "FuzzInput.h"
#include "mxdiff/mxdiff.h"

namespace {

std::vector<std::string> redactionsOf(const std::string& line) {
  std::vector<std::string> pointers;
  std::size_t start = 0;
  for (std::size_t end; (end = line.find('|', start)) != std::string::npos; start = end + 1)
    pointers.push_back(line.substr(start, end - start));
  pointers.push_back(line.substr(start));
  return pointers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::TextPair pair = fuzz::splitPair(data, size);
  const std::size_t lineEnd = pair.first.find('\n');
  MxDiffJsonSettings settings;
  for (const std::string& pointer : redactionsOf(pair.first.substr(0, lineEnd))) {
    if (MxDiffJsonComparison::checkRedaction(pointer).empty()) settings.redactions.push_back(pointer);
  }
  const std::string master = lineEnd == std::string::npos ? std::string() : pair.first.substr(lineEnd + 1);
  const std::string& actual = pair.second;
  const MxDiffJsonComparison comparison(settings);

  const MxDiffComparisonVerdict self =
      comparison.compare(master.data(), master.size(), master.data(), master.size());
  fuzz::check(self.kind != MxDiffComparisonVerdict::Kind::Different, "a document equals itself");
  const MxDiffComparisonVerdict forth =
      comparison.compare(master.data(), master.size(), actual.data(), actual.size());
  const MxDiffComparisonVerdict back =
      comparison.compare(actual.data(), actual.size(), master.data(), master.size());
  fuzz::check((forth.kind == MxDiffComparisonVerdict::Kind::Equal) ==
                      (back.kind == MxDiffComparisonVerdict::Kind::Equal) ||
                  forth.kind == MxDiffComparisonVerdict::Kind::Unreadable ||
                  back.kind == MxDiffComparisonVerdict::Kind::Unreadable,
              "equality does not depend on which side is the master");
  return 0;
}
