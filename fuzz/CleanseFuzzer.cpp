// Cleansing of arbitrary bytes (invalid UTF-8, NUL bytes, long lines) with the
// pattern list of one text engine: the first input byte picks the list.
// Properties: no crash; the conversion to UTF-16 and back is lossless;
// cleansing is deterministic (the same text on both sides comes out the same);
// rules also run on text that holds NUL characters.

#include <memory>
#include <string>

#include "FuzzInput.h"
#include "PatternListChoice.h"
#include "mxdiff/mxdiff.h"

namespace {
// Keeps catalogue rules alive across runs, as an engine does.
const MxDiffNormalizationPatternsHolder g_holder;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const MxDiffNormalizationPatternList patterns = fuzz::patternList(data[0]);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The text buffers of the comparison stop at the first NUL.
  std::unique_ptr<char[]> master = fuzz::exactText(bytes);
  std::unique_ptr<char[]> current = fuzz::exactText(bytes);
  const std::unique_ptr<char[]> roundTrip =
      MxDiffNormalizationPattern::toUtf8(MxDiffNormalizationPattern::toUnicode(master.get()));
  fuzz::check(std::string(roundTrip.get()) == master.get(), "conversion to UTF-16 and back is lossless");

  MxDiffLib::cleanse(master, current, patterns);
  fuzz::check(std::string(master.get()) == current.get(), "cleansing is deterministic");
  fuzz::check(MxDiffLib::compareStrings(master.get(), current.get()) == MxDiffLib::NO_DIFFERENCE,
              "a text equals its own cleansed copy");

  // Every byte, NUL characters included, through each rule as UTF-16.
  std::u16string text = I18NConverter("UTF-8").toUnicode(bytes.data(), bytes.size());
  std::u16string scratch;
  for (const MxDiffNormalizationPattern* pattern : patterns) pattern->normalizeUnicode(text, scratch);
  return 0;
}
