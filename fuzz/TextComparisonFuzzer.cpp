// Text comparison of arbitrary pairs ("master\ actual"), from memory and from
// files. The first input byte picks the cleansing pattern list: an engine's
// list, or none when its top bit is set.
// Properties: compareStrings finds the first differing byte; a comparison
// without patterns passes exactly when the texts are equal once carriage
// returns are removed, whether the texts come from memory or from files
// (where they may hold NUL bytes); the result owns the buffers exactly when it
// is a normalized failure.

#include <memory>
#include <string>

#include "FuzzInput.h"
#include "FuzzWorkspace.h"
#include "PatternListChoice.h"
#include "mxdiff/mxdiff.h"

namespace {

const MxDiffNormalizationPatternsHolder g_holder;

unsigned int firstDifference(const char* master, const char* current) {
  for (unsigned int i = 0;; ++i) {
    if (master[i] != current[i]) return i;
    if (master[i] == '\0') return MxDiffLib::NO_DIFFERENCE;
  }
}

std::string writeFile(const char* name, const std::string& bytes) {
  std::string path = fuzz::workFolder() + "/" + name;
  fuzz::writeFile(path, bytes);
  return path;
}

bool isNormalizedFailure(const MxDiffResult& result) {
  return dynamic_cast<const MxDiffResultFailDiffNormalized*>(&result) != nullptr;
}

void compareInMemory(const fuzz::TextPair& pair, const MxDiffNormalizationPatternList& patterns) {
  std::unique_ptr<char[]> master = fuzz::exactText(pair.first);
  std::unique_ptr<char[]> current = fuzz::exactText(pair.second);
  fuzz::check(
      MxDiffLib::compareStrings(master.get(), current.get()) == firstDifference(master.get(), current.get()),
      "compareStrings gives the first differing byte");

  const bool equalWithoutReturns =
      fuzz::withoutCarriageReturns(master.get()) == fuzz::withoutCarriageReturns(current.get());
  const std::unique_ptr<MxDiffResult> result =
      MxDiffLib::textBufferComparison("master", "actual", master, current, patterns, false);
  if (patterns.empty()) {
    fuzz::check(result->isPassed() == equalWithoutReturns, "without patterns, equal texts pass");
  } else if (!result->isPassed()) {
    const auto& failure = dynamic_cast<const MxDiffResultFailDiffNormalized&>(*result);
    fuzz::check(failure.getDiffPosition() ==
                    firstDifference(failure.getNormalizedMaster(), failure.getNormalizedActual()),
                "a normalized failure names the first difference of the cleansed texts");
  }
  fuzz::check((master == nullptr) == isNormalizedFailure(*result),
              "only a normalized failure takes the buffers");
}

void compareFiles(const fuzz::TextPair& pair, const MxDiffNormalizationPatternList& patterns) {
  const std::string masterFile = writeFile("master", pair.first);
  const std::string actualFile = writeFile("actual", pair.second);
  const std::unique_ptr<MxDiffResult> fromFiles =
      MxDiffLib::textFileComparison(masterFile, actualFile, patterns, false, nullptr);
  if (patterns.empty()) {
    const bool equalWithoutReturns =
        fuzz::withoutCarriageReturns(pair.first) == fuzz::withoutCarriageReturns(pair.second);
    fuzz::check(fromFiles->isPassed() == equalWithoutReturns,
                "without patterns, files pass exactly when their bytes are equal");
  }
  // The same actual text held in memory gives the same outcome.
  const std::unique_ptr<char[]> actualText = fuzz::exactText(pair.second);
  if (std::string(actualText.get()) == pair.second) {
    const std::unique_ptr<MxDiffResult> fromMemory =
        MxDiffLib::textFileComparison(masterFile, actualFile, patterns, false, actualText.get());
    fuzz::check(fromMemory->isPassed() == fromFiles->isPassed(), "memory and file give the same outcome");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const MxDiffNormalizationPatternList patterns =
      (data[0] & 0x80) != 0 ? MxDiffNormalizationPatternList() : fuzz::patternList(data[0]);
  const fuzz::TextPair pair = fuzz::splitPair(data + 1, size - 1);
  compareInMemory(pair, patterns);
  compareFiles(pair, patterns);
  return 0;
}
