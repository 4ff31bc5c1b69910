// CSV comparison of arbitrary texts ("master\actual"), with and without a
// header and with columns left out by name and number. Properties: no crash,
// a text that parses equals itself, and an unparsable text is unreadable
// whichever side it is on.

#include <string>

#include "FuzzInput.h"
#include "mxdiff/mxdiff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::TextPair pair = fuzz::splitPair(data, size);
  MxDiffCsvSettings settings;
  settings.header = size % 2 == 0;
  if (settings.header) settings.ignoredColumnNames = {"b", ""};
  settings.ignoredColumnNumbers = {1 + size % 5};
  const MxDiffCsvComparison comparison(settings);
  const std::string& master = pair.first;
  const std::string& actual = pair.second;

  const MxDiffComparisonVerdict self =
      comparison.compare(master.data(), master.size(), master.data(), master.size());
  fuzz::check(self.kind != MxDiffComparisonVerdict::Kind::Different, "a text equals itself");
  const MxDiffComparisonVerdict forth =
      comparison.compare(master.data(), master.size(), actual.data(), actual.size());
  const MxDiffComparisonVerdict back =
      comparison.compare(actual.data(), actual.size(), master.data(), master.size());
  fuzz::check((forth.kind == MxDiffComparisonVerdict::Kind::Unreadable) ==
                  (back.kind == MxDiffComparisonVerdict::Kind::Unreadable),
              "a text that is not CSV is unreadable on either side");
  fuzz::check(forth.kind == MxDiffComparisonVerdict::Kind::Equal || !forth.reason.empty(),
              "a difference or an error says why");
  return 0;
}
