/*
 * Reads the master text, then the actual output from the stream or its file, and hands both to the
 * comparison callback; a failed read returns readTextFile's result instead of comparing.
 */
#include "mxdiff/detail/MxDiffTextPair.h"

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/engine/MxDiffResult.h"

std::unique_ptr<MxDiffResult> compareTextPair(const std::string& masterFile, const std::string& actualFile,
                                              std::stringstream* actualStream,
                                              const MxDiffTextPairComparison& compare) {
  std::unique_ptr<char[]> masterText;
  std::size_t masterLength = 0;
  // The master is read first, so an unreadable master is reported even when the actual output is
  // already in memory.
  if (std::unique_ptr<MxDiffResult> unread =
          MxDiffLib::readTextFile(masterFile, actualFile, masterFile, masterText, masterLength)) {
    return unread;
  }
  if (actualStream) {
    // The copy lives until compare returns, which keeps its c_str pointer valid during the
    // comparison.
    const std::string actualText = actualStream->str();
    return compare(masterText.get(), masterLength, actualText.c_str(), actualText.size());
  }
  std::unique_ptr<char[]> actualText;
  std::size_t actualLength = 0;
  if (std::unique_ptr<MxDiffResult> unread =
          MxDiffLib::readTextFile(masterFile, actualFile, actualFile, actualText, actualLength)) {
    return unread;
  }
  return compare(masterText.get(), masterLength, actualText.get(), actualLength);
}
