/*
 * Reads a master text and an actual text, cleanses both with the same normalization patterns and
 * finds the first byte where they differ, turning that into a pass or a failure result.
 * textFileComparison reads the master from its file and the actual from memory or from its file.
 * compareTexts then cleanses master and actual in place, reports sizes and match counts to the
 * active normalization recorder if there is one, and optionally writes .cleansed copies. It then
 * hands both buffers to createComparisonResult, which takes them over only for a normalized
 * failure. Other members wrap file reading, encoded writing and the VMD figure comparison, which
 * uses tolerances instead of bytes.
 */
#include "mxdiff/compare/MxDiffLib.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "mxdiff/compare/MxDiffNormalizationRecorder.h"
#include "mxdiff/compare/MxDiffVmdFigures.h"
#include "mxdiff/detail/MxDiffCleanser.h"
#include "mxdiff/engine/MxDiffInputFileCheck.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFileReplacement.h"
#include "mxdiff/platform/KELGuard.h"
#include "mxdiff/platform/MxEncodedFileWriter.h"
#include "mxdiff/platform/MxFileContents.h"
#include "mxdiff/platform/MxFileHandle.h"
#include "mxdiff/platform/MxInputFile.h"

namespace {

// A cleansed text is a help for reading a failure, not part of the outcome: one
// that cannot be written is skipped, and the comparison's result stands.
void writeCleansedFile(const std::string& name, const char* text, std::size_t length) {
  // The copy's name appends ".cleansed", so out.txt yields out.txt.cleansed.
  static_cast<void>(KELFileReplacement::write(name + ".cleansed", text, length));
}

// ICU's regular expressions count in 32-bit lengths; a UTF-8 text of at most
// this many bytes never has more UTF-16 code units.
constexpr std::uint64_t kMaxCleansedLength = std::numeric_limits<std::int32_t>::max();

// Cleanses `length` bytes of UTF-8 text where they stand. NUL bytes are
// characters like any other.
void cleanseText(std::unique_ptr<char[]>& text, std::size_t& length, MxDiffCleanser& cleanser,
                 std::vector<std::uint64_t>* matchesPerRule) {
  // Checked before cleansing, so an oversized text raises a named assertion instead of reaching
  // the regular expressions.
  KEL_ASSERT_NAMED(length <= kMaxCleansedLength, "Text too long for regular expression normalization");
  // The buffer and its length are passed by reference, so the caller sees the cleansed text and
  // its new length.
  KEL_GUARDED([&] { cleanser.cleanseInPlace(text, length, matchesPerRule); });
}

// Index of the first byte where the texts differ (a proper prefix differs at
// its own length), or NO_DIFFERENCE.
unsigned int firstDifference(const char* master, std::size_t masterLength, const char* current,
                             std::size_t currentLength) {
  const std::size_t shorter = std::min(masterLength, currentLength);
  // Only equal lengths with equal bytes pass; memcmp compares through NUL bytes.
  if (masterLength == currentLength && std::memcmp(master, current, shorter) == 0) {
    return MxDiffLib::NO_DIFFERENCE;
  }
  // Example: "abc" vs "abd" gives 2; "ab" vs "abc" has no mismatch in the first 2 bytes, so it
  // gives 2, the shorter length.
  const std::size_t index =
      static_cast<std::size_t>(std::mismatch(master, master + shorter, current).first - master);
  // The index must stay below NO_DIFFERENCE so it is never read as a pass.
  KEL_ASSERT_NAMED(index < MxDiffLib::NO_DIFFERENCE, "Difference position does not fit in 32 bits");
  return static_cast<unsigned int>(index);
}

// Cleanses and compares two texts of known length, which may hold NUL bytes:
// a NUL byte must never end the comparison early and hide what follows it.
// Afterwards both buffers hold the cleansed texts, NUL-terminated.
std::unique_ptr<MxDiffResult> compareTexts(const std::string& masterName, const std::string& actualName,
                                           std::unique_ptr<char[]>& masterBuffer, std::size_t masterLength,
                                           std::unique_ptr<char[]>& currentBuffer, std::size_t currentLength,
                                           const MxDiffNormalizationPatternList& patterns,
                                           bool writeCleansedFiles) {
  // One text after the other, in one working storage, so that only one is
  // held in its working form.
  MxDiffCleanser cleanser(patterns);
  // With no active recorder the record stays empty and nothing is recorded.
  MxDiffNormalizationRecorder* const recorder = MxDiffNormalizationRecorder::active();
  MxDiffNormalizationRecorder::Comparison comparison;
  if (recorder) {
    // The record starts with both names, the patterns, no counts and both raw lengths; normalized
    // lengths are filled in after cleansing.
    comparison = {masterName,    actualName, {patterns.begin(), patterns.end()}, {}, masterLength, 0,
                  currentLength, 0};
    // One counter per pattern, only when the recorder asks for counts.
    if (recorder->countsMatches()) comparison.matches.assign(patterns.size(), 0);
  }
  // nullptr tells the cleanser not to count; otherwise both texts add into the same counters.
  std::vector<std::uint64_t>* const matches = comparison.matches.empty() ? nullptr : &comparison.matches;
  // After these calls both lengths are the cleansed sizes, which the record and the comparison
  // use.
  cleanseText(masterBuffer, masterLength, cleanser, matches);
  cleanseText(currentBuffer, currentLength, cleanser, matches);
  if (recorder) {
    comparison.masterNormalizedBytes = masterLength;
    comparison.actualNormalizedBytes = currentLength;
    // Recorded before the texts are compared, so it is kept whether they pass or fail.
    recorder->record(std::move(comparison));
  }
  const unsigned int diffPosition =
      firstDifference(masterBuffer.get(), masterLength, currentBuffer.get(), currentLength);
  // Written before createComparisonResult, which may move the buffers out and leave them null.
  if (writeCleansedFiles) {
    writeCleansedFile(masterName, masterBuffer.get(), masterLength);
    writeCleansedFile(actualName, currentBuffer.get(), currentLength);
  }
  // normalized is true whenever any pattern was given, even if none matched. It selects the
  // failure that carries both cleansed texts.
  return MxDiffLib::createComparisonResult(masterName, actualName, masterBuffer, currentBuffer, diffPosition,
                                           !patterns.empty());
}

}  // namespace

MxDiffLib::MxDiffLib() = default;

MxDiffLib::~MxDiffLib() = default;

std::uint64_t MxDiffLib::getFileLength(std::FILE* fp) { return MxFileContents::lengthOf(fp); }

// The length is read and dropped; the other overload returns it.
std::unique_ptr<char[]> MxDiffLib::slurpFile(MxFileHandle& fh) {
  std::size_t length = 0;
  return MxFileContents::readRest(fh, length);
}

std::unique_ptr<char[]> MxDiffLib::slurpFile(MxFileHandle& fh, std::size_t& length) {
  return MxFileContents::readRest(fh, length);
}

bool MxDiffLib::readFileIntoBuffer(const char* path, std::unique_ptr<char[]>& buffer, std::size_t& size) {
  return MxFileContents::readWhole(path, buffer, size);
}

// The terminating NUL is copied too, so the copy is a complete C string.
std::unique_ptr<char[]> MxDiffLib::strdupnew(const char* in) {
  KEL_ASSERT(in);
  const std::size_t size = std::strlen(in) + 1;
  std::unique_ptr<char[]> copy(new char[size]);
  std::memcpy(copy.get(), in, size);
  return copy;
}

std::unique_ptr<MxDiffResult> MxDiffLib::checkOpenFiles(const std::string& masterName,
                                                        const std::string& actualName,
                                                        MxFileHandle& masterHandle,
                                                        MxFileHandle& actualHandle) {
  // The master is checked first, so when both are missing the result names the master.
  if (!masterHandle.get())
    return std::make_unique<MxDiffResultFailFileMissing>(masterName, actualName, masterName);
  if (!actualHandle.get())
    return std::make_unique<MxDiffResultFailFileMissing>(masterName, actualName, actualName);
  // nullptr means both handles are open.
  return nullptr;
}

std::unique_ptr<MxDiffResult> MxDiffLib::checkInputFile(const std::string& masterName,
                                                        const std::string& actualName,
                                                        const MxInputFile& file) {
  return MxDiffInputFileCheck::resultFor(masterName, actualName, file);
}

std::unique_ptr<MxDiffResult> MxDiffLib::readTextFile(const std::string& masterName,
                                                      const std::string& actualName,
                                                      const std::string& fileName,
                                                      std::unique_ptr<char[]>& text, std::size_t& length) {
  MxInputFile file(fileName);
  // Reading stops at kMaxCleansedLength bytes; a longer file comes back as TOO_LONG and is refused
  // just below, because cleanseText could not take it.
  const MxInputFile::ReadEnd end = file.readAll(text, length, kMaxCleansedLength);
  KEL_ASSERT_NAMED(end != MxInputFile::TOO_LONG,
                   "File too large for text comparison (over 2147483647 bytes): " + fileName);
  // Any other outcome is judged by MxDiffInputFileCheck from the file; a null result means text
  // and length are ready.
  return checkInputFile(masterName, actualName, file);
}

unsigned int MxDiffLib::compareStrings(const char* masterBuffer, const char* currentBuffer) {
  KEL_ASSERT(masterBuffer);
  KEL_ASSERT(currentBuffer);
  std::size_t index = 0;
  while (masterBuffer[index] != '\0' && masterBuffer[index] == currentBuffer[index]) ++index;
  // Equal bytes here can only be both NULs. Example: "ab" vs "abc" stops at 2 with NUL vs 'c' and
  // returns 2.
  if (masterBuffer[index] == currentBuffer[index]) return NO_DIFFERENCE;
  KEL_ASSERT_NAMED(index < NO_DIFFERENCE, "Difference position does not fit in 32 bits");
  return static_cast<unsigned int>(index);
}

void MxDiffLib::cleanse(std::unique_ptr<char[]>& masterBuffer, std::unique_ptr<char[]>& currentBuffer,
                        const MxDiffNormalizationPatternList& patterns) {
  KEL_ASSERT(masterBuffer.get());
  KEL_ASSERT(currentBuffer.get());
  // One text after the other, so that only one is held in its working form.
  const MxDiffCleanser cleanser(patterns);
  // The cleansed master is held aside until the actual is cleansed, so an exception from the
  // second cleanse leaves both buffers as they were.
  std::unique_ptr<char[]> cleansedMaster = cleanser.cleanse(masterBuffer.get());
  currentBuffer = cleanser.cleanse(currentBuffer.get());
  masterBuffer = std::move(cleansedMaster);
}

std::unique_ptr<MxDiffResult> MxDiffLib::textBufferComparison(const std::string& masterName,
                                                              const std::string& actualName,
                                                              std::unique_ptr<char[]>& masterBuffer,
                                                              std::unique_ptr<char[]>& currentBuffer,
                                                              const MxDiffNormalizationPatternList& patterns,
                                                              bool writeCleansedFiles) {
  KEL_ASSERT(masterBuffer.get());
  KEL_ASSERT(currentBuffer.get());
  // The lengths come from strlen, so these texts end at their first NUL, unlike the file path.
  return compareTexts(masterName, actualName, masterBuffer, std::strlen(masterBuffer.get()), currentBuffer,
                      std::strlen(currentBuffer.get()), patterns, writeCleansedFiles);
}

std::unique_ptr<MxDiffResult> MxDiffLib::textFileComparison(const std::string& masterName,
                                                            const std::string& actualName,
                                                            const MxDiffNormalizationPatternList& patterns,
                                                            bool writeCleansedFiles, const char* actualText) {
  // A null actualText gets length 0 and makes the actual be read from the file named actualName.
  return textFileComparison(masterName, actualName, patterns, writeCleansedFiles, actualText,
                            actualText ? std::strlen(actualText) : 0);
}

std::unique_ptr<MxDiffResult> MxDiffLib::textFileComparison(const std::string& masterName,
                                                            const std::string& actualName,
                                                            const MxDiffNormalizationPatternList& patterns,
                                                            bool writeCleansedFiles, const char* actualText,
                                                            std::size_t actualLength) {
  // With the actual text in memory only the master file counts, and a master
  // that cannot be read is named in the place of the actual too.
  std::size_t masterLength = 0;
  std::unique_ptr<char[]> masterBuffer;
  if (std::unique_ptr<MxDiffResult> unread = readTextFile(masterName, actualText ? masterName : actualName,
                                                          masterName, masterBuffer, masterLength)) {
    return unread;
  }
  // Holds the in-memory length; reading the actual file overwrites it.
  std::size_t currentLength = actualLength;
  std::unique_ptr<char[]> currentBuffer;
  if (actualText) {
    // compareTexts needs an owned buffer it can cleanse and replace, so the caller's text is
    // copied with a terminating NUL added.
    currentBuffer = KEL_NEW_ARRAY(char, actualLength + 1);
    std::memcpy(currentBuffer.get(), actualText, actualLength);
    currentBuffer[actualLength] = '\0';
  } else if (std::unique_ptr<MxDiffResult> unread =
                 readTextFile(masterName, actualName, actualName, currentBuffer, currentLength)) {
    return unread;
  }
  return compareTexts(masterName, actualName, masterBuffer, masterLength, currentBuffer, currentLength,
                      patterns, writeCleansedFiles);
}

std::unique_ptr<MxDiffResult> MxDiffLib::createComparisonResult(const std::string& masterName,
                                                                const std::string& actualName,
                                                                std::unique_ptr<char[]>& masterBuffer,
                                                                std::unique_ptr<char[]>& currentBuffer,
                                                                unsigned int diffPosition, bool normalized) {
  if (diffPosition == NO_DIFFERENCE) return std::make_unique<MxDiffResultPass>(masterName, actualName);
  if (normalized) {
    // Only this result takes both buffers, leaving the caller's pointers null; a pass or a plain
    // failure leaves them in place.
    return std::make_unique<MxDiffResultFailDiffNormalized>(masterName, actualName, std::move(masterBuffer),
                                                            std::move(currentBuffer), diffPosition);
  }
  return std::make_unique<MxDiffResultFailDiff>(masterName, actualName);
}

void MxDiffLib::writeEncodedStringToFile(const char* fname, const char* encoding, const char* str) {
  KEL_ASSERT(str);
  KEL_ASSERT(encoding);
  KEL_ASSERT(fname);
  // An empty string writes no file; the overload with a length writes even for length 0.
  if (*str == '\0') return;
  writeEncodedStringToFile(fname, encoding, str, std::strlen(str));
}

void MxDiffLib::writeEncodedStringToFile(const char* fname, const char* encoding, const char* str,
                                         std::size_t length) {
  KEL_ASSERT(str);
  KEL_ASSERT(encoding);
  KEL_ASSERT(fname);
  // The whole text is encoded in memory before the file is touched.
  const std::string bytes = MxEncodedFileWriter::encode(encoding, str, length);
  const KELFileReplacement::Outcome outcome = KELFileReplacement::replace(fname, bytes.data(), bytes.size());
  const bool bFileOpened = !outcome.failedToOpen;
  // A failure to open raises a plain assertion; any other write error raises one that describes
  // it.
  KEL_ASSERT(bFileOpened);
  KEL_ASSERT_NAMED(outcome.error == 0, KELFileReplacement::describeFailure(fname, outcome.error));
}

std::unique_ptr<MxDiffResult> MxDiffLib::vmdCompare(const std::string& masterName,
                                                    const std::string& actualName, const char* masterText,
                                                    const char* actualText) {
  // A null text becomes length 0, which the full overload accepts.
  return vmdCompare(masterName, actualName, masterText, masterText ? std::strlen(masterText) : 0, actualText,
                    actualText ? std::strlen(actualText) : 0);
}

std::unique_ptr<MxDiffResult> MxDiffLib::vmdCompare(const std::string& masterName,
                                                    const std::string& actualName, const char* masterText,
                                                    std::size_t masterLength, const char* actualText,
                                                    std::size_t actualLength) {
  return vmdCompare(masterName, actualName, masterText, masterLength, actualText, actualLength,
                    MxDiffVmdTolerances());
}

std::unique_ptr<MxDiffResult> MxDiffLib::vmdCompare(const std::string& masterName,
                                                    const std::string& actualName, const char* masterText,
                                                    std::size_t masterLength, const char* actualText,
                                                    std::size_t actualLength,
                                                    const MxDiffVmdTolerances& tolerances) {
  // Null is allowed only with length 0, where the string_view is empty.
  KEL_ASSERT(masterText || masterLength == 0);
  KEL_ASSERT(actualText || actualLength == 0);
  const std::string why = MxDiffVmdFigure::whyDifferent(
      std::string_view(masterText, masterLength), std::string_view(actualText, actualLength), tolerances);
  // An empty reason means every figure agrees within the tolerances; otherwise it becomes the
  // failure's message.
  if (why.empty()) return std::make_unique<MxDiffResultPass>(masterName, actualName);
  return std::make_unique<MxDiffResultFailDiff>(masterName, actualName, why);
}
