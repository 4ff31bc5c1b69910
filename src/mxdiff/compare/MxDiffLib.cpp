#include "mxdiff/compare/MxDiffLib.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstring>

#include "mxdiff/compare/MxDiffCleanser.h"
#include "mxdiff/compare/MxFileHandle.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/I18NString.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFmFile.h"
#include "mxdiff/platform/KELGuard.h"

namespace {

// Reads the rest of `fh` into `buffer` and terminates it. `capacity` counts the
// terminator's byte too: a read that leaves no room for it fails, so a stream
// that holds more than was measured never overruns the buffer.
bool readStreamContents(std::FILE* fh, char* buffer, std::size_t capacity) {
  KEL_ASSERT(buffer);
  KEL_ASSERT(fh);
  std::size_t total = 0;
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

void writeCleansedFile(const std::string& name, const char* text) {
  const MxFileHandle file((name + ".cleansed").c_str(), "w");
  if (file) std::fwrite(text, 1, std::strlen(text), file);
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
  const std::size_t size = static_cast<std::size_t>(getFileLength(fh)) + 1;
  std::unique_ptr<char[]> buffer = KEL_NEW_ARRAY(char, size);
  const bool ok = readStreamContents(fh, buffer.get(), size);
  if (!ok) {
    buffer.reset();
    KEL_ASSERT_NAMED(ok, "Unable to read all of the contents of file ");
  }
  return buffer;
}

bool MxDiffLib::readFileIntoBuffer(const char* path, std::unique_ptr<char[]>& buffer, std::size_t& size) {
  KELFmFile file;
  if (file.open(path, KELFmFile::kReadExisting, 1) == 0) return false;
  const std::size_t length = static_cast<std::size_t>(file.getLength());
  std::unique_ptr<char[]> contents = KEL_NEW_ARRAY(char, length);
  // A short read (a folder, a file shrinking meanwhile) must not leave unread bytes to compare.
  if (file.read(contents.get(), length) != length) return false;
  file.close();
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
  if (!masterHandle) return std::make_unique<MxDiffResultFailFileMissing>(masterName, actualName, masterName);
  if (!actualHandle) return std::make_unique<MxDiffResultFailFileMissing>(masterName, actualName, actualName);
  return nullptr;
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
  cleanse(masterBuffer, currentBuffer, patterns);
  const unsigned int diffPosition = compareStrings(masterBuffer.get(), currentBuffer.get());
  if (writeCleansedFiles) {
    writeCleansedFile(masterName, masterBuffer.get());
    writeCleansedFile(actualName, currentBuffer.get());
  }
  return createComparisonResult(masterName, actualName, masterBuffer, currentBuffer, diffPosition,
                                !patterns.empty());
}

std::unique_ptr<MxDiffResult> MxDiffLib::textFileComparison(const std::string& masterName,
                                                            const std::string& actualName,
                                                            const MxDiffNormalizationPatternList& patterns,
                                                            bool writeCleansedFiles, const char* actualText) {
  MxFileHandle masterHandle(masterName.c_str(), "r");
  MxFileHandle actualHandle(actualText ? nullptr : actualName.c_str(), "r");
  // With the actual text in memory only the master file counts.
  std::unique_ptr<MxDiffResult> missing =
      actualText ? checkOpenFiles(masterName, masterName, masterHandle, masterHandle)
                 : checkOpenFiles(masterName, actualName, masterHandle, actualHandle);
  if (missing) return missing;
  std::unique_ptr<char[]> masterBuffer = slurpFile(masterHandle);
  std::unique_ptr<char[]> currentBuffer = actualText ? strdupnew(actualText) : slurpFile(actualHandle);
  return textBufferComparison(masterName, actualName, masterBuffer, currentBuffer, patterns,
                              writeCleansedFiles);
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
  const I18NString text(str);
  if (text.empty()) return;
  std::size_t length = 0;
  const std::unique_ptr<char[]> bytes(text.toBytes(encoding, &length, KELI18NStringAllocator, nullptr));
  KELFmFile file;
  const int bFileOpened = file.open(fname, KELFmFile::kWriteTruncate, 0);
  KEL_ASSERT(bFileOpened);
  file.write(bytes.get(), length - 1);
  file.close();
}
