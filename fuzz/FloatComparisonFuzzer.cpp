// Floating-point tolerant comparison of two arbitrary texts ("master\ actual").
// Properties: no crash, the texts are only read, and a text always equals itself.

#include <cstring>
#include <memory>

#include "FuzzInput.h"
#include "mxdiff/mxdiff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::TextPair pair = fuzz::splitPair(data, size);
  const std::unique_ptr<char[]> master = fuzz::exactText(pair.first);
  const std::unique_ptr<char[]> actual = fuzz::exactText(pair.second);
  const std::string masterBefore = master.get();
  const std::string actualBefore = actual.get();

  MxDiffFloatComparison comparison;
  const std::unique_ptr<MxDiffResult> result =
      comparison.performStringDiff("master", "actual", master.get(), actual.get());
  fuzz::check(result != nullptr, "a comparison gives a result");
  fuzz::check(masterBefore == master.get() && actualBefore == actual.get(), "the texts are only read");

  const std::unique_ptr<MxDiffResult> self =
      comparison.performStringDiff("master", "master", master.get(), master.get());
  fuzz::check(self->isPassed(), "a text passes against itself");
  return 0;
}
