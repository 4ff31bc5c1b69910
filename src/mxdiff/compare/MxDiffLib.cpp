#include "mxdiff/compare/MxDiffLib.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>

#include "mxdiff/compare/MxDiffCleanser.h"
#include "mxdiff/compare/MxFileHandle.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/I18NConverter.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFileReplacement.h"
#include "mxdiff/platform/KELFmFile.h"
#include "mxdiff/platform/KELGuard.h"
#include "mxdiff/platform/MxInputFile.h"

namespace {

// Reads the rest of `fh` into `buffer`, terminates it and sets `total` to the
// bytes read. `capacity` counts the terminator's byte too: a read that leaves
// no room for it fails, so a stream that holds more than was measured never
// overruns the buffer.
bool readStreamContents(std::FILE* fh, char* buffer, std::size_t capacity, std::size_t& total) {
  KEL_ASSERT(buffer);
  KEL_ASSERT(fh);
  total = 0;
  std::size_t remaining = capacity;
  while (std::feof(fh) == 0) {
    const std::size_t count = std::fread(buffer + total, 1, remaining, fh);
    if (std::ferror(fh) != 0) return false;
    total += count;
    if (remaining <= count) return false;
    remaining -= count;
  }
  buffer[total] = '\0';
  return true;
}

// Writes `length` bytes to `path` through KELFileReplacement; raises KELAssertError naming
// the file and the reason when they cannot all be written.
void replaceFile(const std::string& path, const char* bytes, std::size_t length) {
  const int error = KELFileReplacement::write(path, bytes, length);
  KEL_ASSERT_NAMED(error == 0, KELFileReplacement::describeFailure(path, error));
}

void writeCleansedFile(const std::string& name, const char* text, std::size_t length) {
  replaceFile(name + ".cleansed", text, length);
}

// ICU's regular expressions count in 32-bit lengths; a UTF-8 text of at most
// this many bytes never has more UTF-16 code units.
constexpr std::uint64_t kMaxCleansedLength = std::numeric_limits<std::int32_t>::max();

// Cleanses `length` bytes of UTF-8 text where they stand. NUL bytes are
// characters like any other.
void cleanseText(std::unique_ptr<char[]>& text, std::size_t& length, MxDiffCleanser& cleanser) {
  KEL_ASSERT_NAMED(length <= kMaxCleansedLength, "Text too long for regular expression normalization");
  KEL_GUARDED([&] { cleanser.cleanseInPlace(text, length); });
}

// Index of the first byte where the texts differ (a proper prefix differs at
// its own length), or NO_DIFFERENCE.
unsigned int firstDifference(const char* master, std::size_t masterLength, const char* current,
                             std::size_t currentLength) {
  const std::size_t shorter = std::min(masterLength, currentLength);
  if (masterLength == currentLength && std::memcmp(master, current, shorter) == 0) {
    return MxDiffLib::NO_DIFFERENCE;
  }
  const std::size_t index =
      static_cast<std::size_t>(std::mismatch(master, master + shorter, current).first - master);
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
  cleanseText(masterBuffer, masterLength, cleanser);
  cleanseText(currentBuffer, currentLength, cleanser);
  const unsigned int diffPosition =
      firstDifference(masterBuffer.get(), masterLength, currentBuffer.get(), currentLength);
  if (writeCleansedFiles) {
    writeCleansedFile(masterName, masterBuffer.get(), masterLength);
    writeCleansedFile(actualName, currentBuffer.get(), currentLength);
  }
  return MxDiffLib::createComparisonResult(masterName, actualName, masterBuffer, currentBuffer, diffPosition,
                                           !patterns.empty());
}

// The figures of a VMD memory-statistics text.
struct VmdStatistics {
  std::string mappingMode;
  unsigned int virtualObjects = 0;
  unsigned int pageOuts = 0;
  unsigned int referencedObjects = 0;

  /// Fills the record from `text`; false when a line that carries a figure is
  /// malformed or the text ends before the figures do.
  bool parse(std::string_view text);
  bool operator==(const VmdStatistics& other) const;
  bool operator!=(const VmdStatistics& other) const { return !(*this == other); }

 private:
  bool parseLine(unsigned int lineNumber, std::string_view line, bool terminated);
};

constexpr unsigned int kVirtualObjectsTolerance = 20;
constexpr unsigned int kPageOutsTolerance = 2;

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

// Reads the unsigned decimal number that starts `text` after blanks and an
// optional sign, as "%u" would, but never beyond `text` (one line). Leaves
// `value` as it was when no digit follows; false when the number is negative
// or too large.
bool readUnsigned(std::string_view text, unsigned int& value) {
  std::size_t index = text.find_first_not_of(" \t\v\f\r");
  if (index == std::string_view::npos) return true;
  const bool negative = text[index] == '-';
  if (negative || text[index] == '+') ++index;
  unsigned long long number = 0;
  const std::size_t firstDigit = index;
  for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index) {
    number = number * 10 + static_cast<unsigned long long>(text[index] - '0');
    if (number > std::numeric_limits<unsigned int>::max()) return false;
  }
  if (index == firstDigit) return true;
  if (negative) return false;
  value = static_cast<unsigned int>(number);
  return true;
}

// Line 2 holds the mapping mode, line 4 the virtual objects, line 5 the page
// outs, and any later line may hold the referenced objects; the last such line
// counts. A line that carries a figure must end with a line feed.
bool VmdStatistics::parseLine(unsigned int lineNumber, std::string_view line, bool terminated) {
  switch (lineNumber) {
    case 0:
    case 1:
    case 3:
      return true;
    case 2:
      if (!terminated || !startsWith(line, kMappingModeLabel)) return false;
      mappingMode = std::string(line.substr(kMappingModeLabel.size()));
      return true;
    case 4: {
      if (!terminated || !startsWith(line, kVirtualObjectsLabel)) return false;
      // Current/Max/Cumulative: the cumulative count follows the second slash.
      const std::string_view counts = line.substr(kVirtualObjectsLabel.size());
      const std::size_t first = counts.find('/');
      if (first == std::string_view::npos) return false;
      const std::size_t second = counts.find('/', first + 1);
      if (second == std::string_view::npos) return false;
      return readUnsigned(counts.substr(second + 1), virtualObjects);
    }
    case 5: {
      if (!terminated || !startsWith(line, kPagingLabel)) return false;
      const std::size_t pageOuts = line.find(kPageOutsLabel);
      if (pageOuts == std::string_view::npos) return false;
      return readUnsigned(line.substr(pageOuts + kPageOutsLabel.size()), this->pageOuts);
    }
    default:
      if (!startsWith(line, kReferencedObjectsLabel)) return true;
      return terminated && readUnsigned(line.substr(kReferencedObjectsLabel.size()), referencedObjects);
  }
}

bool VmdStatistics::parse(std::string_view text) {
  unsigned int linesRead = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const bool terminated = end != std::string_view::npos;
    const std::string_view line = text.substr(start, terminated ? end - start : std::string_view::npos);
    if (!parseLine(linesRead, line, terminated)) return false;
    ++linesRead;
    if (!terminated) break;
    start = end + 1;
  }
  // Lines 2, 4 and 5 always carry figures: a text that ends before them holds no statistics.
  return linesRead > 5;
}

bool VmdStatistics::operator==(const VmdStatistics& other) const {
  return mappingMode == other.mappingMode &&
         distance(virtualObjects, other.virtualObjects) <= kVirtualObjectsTolerance &&
         distance(pageOuts, other.pageOuts) <= kPageOutsTolerance &&
         referencedObjects == other.referencedObjects;
}

}  // namespace

MxDiffLib::MxDiffLib() = default;

MxDiffLib::~MxDiffLib() = default;

std::uint64_t MxDiffLib::getFileLength(std::FILE* fp) {
  KEL_ASSERT(fp);
  // Only regular files have a length; a folder would report a nonsensical end.
  struct stat status {};
  if (fstat(fileno(fp), &status) == 0 && !S_ISREG(status.st_mode)) return 0;
  const off_t position = ftello(fp);
  std::uint64_t length = 0;
  if (fseeko(fp, 0, SEEK_END) == 0) {
    const off_t end = ftello(fp);
    if (end > 0) length = static_cast<std::uint64_t>(end);
  }
  fseeko(fp, position, SEEK_SET);
  return length;
}

std::unique_ptr<char[]> MxDiffLib::slurpFile(MxFileHandle& fh) {
  std::size_t length = 0;
  return slurpFile(fh, length);
}

std::unique_ptr<char[]> MxDiffLib::slurpFile(MxFileHandle& fh, std::size_t& length) {
  const std::size_t size = static_cast<std::size_t>(getFileLength(fh.get())) + 1;
  std::unique_ptr<char[]> buffer = KEL_NEW_ARRAY(char, size);
  const bool ok = readStreamContents(fh.get(), buffer.get(), size, length);
  if (!ok) {
    buffer.reset();
    KEL_ASSERT_NAMED(ok, "Unable to read all of the contents of file ");
  }
  return buffer;
}

bool MxDiffLib::readFileIntoBuffer(const char* path, std::unique_ptr<char[]>& buffer, std::size_t& size) {
  if (!path) {
    errno = EINVAL;
    return false;
  }
  MxInputFile file(path);
  std::unique_ptr<char[]> contents;
  std::size_t length = 0;
  if (file.readAll(contents, length) != MxInputFile::READ_WHOLE) {
    errno = file.getErrorNumber();
    return false;
  }
  buffer = std::move(contents);
  size = length;
  return true;
}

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
  if (!masterHandle.get())
    return std::make_unique<MxDiffResultFailFileMissing>(masterName, actualName, masterName);
  if (!actualHandle.get())
    return std::make_unique<MxDiffResultFailFileMissing>(masterName, actualName, actualName);
  return nullptr;
}

std::unique_ptr<MxDiffResult> MxDiffLib::checkInputFile(const std::string& masterName,
                                                        const std::string& actualName,
                                                        const MxInputFile& file) {
  switch (file.getState()) {
    case MxInputFile::READABLE:
      return nullptr;
    case MxInputFile::MISSING:
      return std::make_unique<MxDiffResultFailFileMissing>(masterName, actualName, file.getPath());
    case MxInputFile::UNREADABLE:
      break;
  }
  return std::make_unique<MxDiffResultFailError>(masterName, actualName, file.getProblem());
}

std::unique_ptr<MxDiffResult> MxDiffLib::readTextFile(const std::string& masterName,
                                                      const std::string& actualName,
                                                      const std::string& fileName,
                                                      std::unique_ptr<char[]>& text, std::size_t& length) {
  MxInputFile file(fileName);
  const MxInputFile::ReadEnd end = file.readAll(text, length, kMaxCleansedLength);
  KEL_ASSERT_NAMED(end != MxInputFile::TOO_LONG,
                   "File too large for text comparison (over 2147483647 bytes): " + fileName);
  return checkInputFile(masterName, actualName, file);
}

unsigned int MxDiffLib::compareStrings(const char* masterBuffer, const char* currentBuffer) {
  KEL_ASSERT(masterBuffer);
  KEL_ASSERT(currentBuffer);
  std::size_t index = 0;
  while (masterBuffer[index] != '\0' && masterBuffer[index] == currentBuffer[index]) ++index;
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
  return compareTexts(masterName, actualName, masterBuffer, std::strlen(masterBuffer.get()), currentBuffer,
                      std::strlen(currentBuffer.get()), patterns, writeCleansedFiles);
}

std::unique_ptr<MxDiffResult> MxDiffLib::textFileComparison(const std::string& masterName,
                                                            const std::string& actualName,
                                                            const MxDiffNormalizationPatternList& patterns,
                                                            bool writeCleansedFiles, const char* actualText) {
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
  std::size_t currentLength = actualLength;
  std::unique_ptr<char[]> currentBuffer;
  if (actualText) {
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
    return std::make_unique<MxDiffResultFailDiffNormalized>(masterName, actualName, std::move(masterBuffer),
                                                            std::move(currentBuffer), diffPosition);
  }
  return std::make_unique<MxDiffResultFailDiff>(masterName, actualName);
}

void MxDiffLib::writeEncodedStringToFile(const char* fname, const char* encoding, const char* str) {
  KEL_ASSERT(str);
  KEL_ASSERT(encoding);
  KEL_ASSERT(fname);
  if (*str == '\0') return;
  writeEncodedStringToFile(fname, encoding, str, std::strlen(str));
}

void MxDiffLib::writeEncodedStringToFile(const char* fname, const char* encoding, const char* str,
                                         std::size_t length) {
  KEL_ASSERT(str);
  KEL_ASSERT(encoding);
  KEL_ASSERT(fname);
  const std::u16string text = I18NConverter(I18NGetPlatformDefaultEncoding()).toUnicode(str, length);
  const std::string bytes = I18NConverter(encoding).fromUnicode(text.data(), text.size());
  replaceFile(fname, bytes.data(), bytes.size());
}

std::unique_ptr<MxDiffResult> MxDiffLib::vmdCompare(const std::string& masterName,
                                                    const std::string& actualName, const char* masterText,
                                                    const char* actualText) {
  return vmdCompare(masterName, actualName, masterText, masterText ? std::strlen(masterText) : 0, actualText,
                    actualText ? std::strlen(actualText) : 0);
}

std::unique_ptr<MxDiffResult> MxDiffLib::vmdCompare(const std::string& masterName,
                                                    const std::string& actualName, const char* masterText,
                                                    std::size_t masterLength, const char* actualText,
                                                    std::size_t actualLength) {
  KEL_ASSERT(masterText || masterLength == 0);
  KEL_ASSERT(actualText || actualLength == 0);
  VmdStatistics master;
  VmdStatistics actual;
  if (master.parse(std::string_view(masterText, masterLength)) &&
      actual.parse(std::string_view(actualText, actualLength)) && master == actual) {
    return std::make_unique<MxDiffResultPass>(masterName, actualName);
  }
  return std::make_unique<MxDiffResultFailDiff>(masterName, actualName);
}
