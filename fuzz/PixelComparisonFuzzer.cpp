// PNG decoding and pixel comparison of arbitrary bytes ("master\actual"),
// with a decode limit small enough that a picture claiming to be large is
// refused before it is allocated. Properties: no crash, a picture equals
// itself whenever it decodes, and an undecodable one is said so.

#include <string>

#include "FuzzInput.h"
#include "mxdiff/mxdiff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::TextPair pair = fuzz::splitPair(data, size);
  MxDiffPixelSettings settings;
  settings.decodeLimitBytes = std::uint64_t{16} << 20;
  settings.channelTolerance = static_cast<unsigned int>(size % 4);
  settings.maxDifferingShare = static_cast<double>(size % 3) / 100.0;
  const MxDiffPixelComparison comparison(settings);
  const std::string& master = pair.first;
  const std::string& actual = pair.second;

  const MxDiffComparisonVerdict self =
      comparison.compare(master.data(), master.size(), master.data(), master.size());
  fuzz::check(self.kind != MxDiffComparisonVerdict::Kind::Different, "a picture equals itself");
  fuzz::check(self.kind == MxDiffComparisonVerdict::Kind::Equal || !self.reason.empty(), "an error says why");
  const MxDiffComparisonVerdict forth =
      comparison.compare(master.data(), master.size(), actual.data(), actual.size());
  fuzz::check(forth.kind == MxDiffComparisonVerdict::Kind::Equal || !forth.reason.empty(),
              "a difference or an error says why");
  return 0;
}
