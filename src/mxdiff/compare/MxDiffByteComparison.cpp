#include "mxdiff/compare/MxDiffByteComparison.h"

#include <algorithm>
#include <cstring>
#include <istream>

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELGuard.h"
#include "mxdiff/platform/MxInputFile.h"

namespace {

// Content delivered a chunk at a time: a file, or an output held in memory.
class ChunkSource {
 public:
  virtual ~ChunkSource() = default;
  /// Fills `buffer` with the next bytes, fewer than `capacity` only at the end;
  /// false when they cannot be read.
  virtual bool next(char* buffer, std::size_t capacity, std::size_t& count) = 0;
};

class FileChunks final : public ChunkSource {
 public:
  explicit FileChunks(MxInputFile& file) : m_file(file) {}
  bool next(char* buffer, std::size_t capacity, std::size_t& count) override {
    return m_file.read(buffer, capacity, count);
  }

 private:
  MxInputFile& m_file;
};

class MemoryChunks final : public ChunkSource {
 public:
  MemoryChunks(const char* bytes, std::size_t size) : m_bytes(bytes), m_left(size) {}
  bool next(char* buffer, std::size_t capacity, std::size_t& count) override {
    count = std::min(capacity, m_left);
    std::memcpy(buffer, m_bytes, count);
    m_bytes += count;
    m_left -= count;
    return true;
  }

 private:
  const char* m_bytes;
  std::size_t m_left;
};

enum class Comparison { IDENTICAL, DIFFERENT, MASTER_UNREAD, ACTUAL_UNREAD };

// Compares chunk by chunk and stops at the first difference, so that an output
// far longer than its master is never read whole: the lengths decide as soon
// as one side ends.
Comparison compareChunks(ChunkSource& master, ChunkSource& actual) {
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  const std::unique_ptr<char[]> masterChunk = KEL_NEW_ARRAY(char, kChunk);
  const std::unique_ptr<char[]> actualChunk = KEL_NEW_ARRAY(char, kChunk);
  for (;;) {
    std::size_t masterCount = 0;
    std::size_t actualCount = 0;
    if (!master.next(masterChunk.get(), kChunk, masterCount)) return Comparison::MASTER_UNREAD;
    if (!actual.next(actualChunk.get(), kChunk, actualCount)) return Comparison::ACTUAL_UNREAD;
    if (masterCount != actualCount || std::memcmp(masterChunk.get(), actualChunk.get(), masterCount) != 0) {
      return Comparison::DIFFERENT;
    }
    if (masterCount < kChunk) return Comparison::IDENTICAL;
  }
}

}  // namespace

std::unique_ptr<MxDiffResult> MxDiffByteComparison::compareFiles(const std::string& masterFile,
                                                                 const std::string& actualFile,
                                                                 std::iostream* actualStream) {
  MxInputFile master(masterFile);
  if (std::unique_ptr<MxDiffResult> unread = MxDiffLib::checkInputFile(masterFile, actualFile, master)) {
    return unread;
  }
  FileChunks masterChunks(master);

  Comparison comparison = Comparison::DIFFERENT;
  if (!actualStream) {
    MxInputFile actual(actualFile);
    if (std::unique_ptr<MxDiffResult> unread = MxDiffLib::checkInputFile(masterFile, actualFile, actual)) {
      return unread;
    }
    FileChunks actualChunks(actual);
    comparison = compareChunks(masterChunks, actualChunks);
    if (comparison == Comparison::ACTUAL_UNREAD)
      return MxDiffLib::checkInputFile(masterFile, actualFile, actual);
  } else {
    actualStream->seekg(0, std::ios::end);
    const std::streamoff end = actualStream->tellg();
    if (end < 0) return std::make_unique<MxDiffResultFailFileMissing>(masterFile, actualFile, actualFile);
    const std::size_t actualSize = static_cast<std::size_t>(end);
    actualStream->seekg(0, std::ios::beg);
    std::unique_ptr<char[]> actual = KEL_NEW_ARRAY(char, actualSize);
    actualStream->read(actual.get(), static_cast<std::streamsize>(actualSize));
    // Bytes the stream did not deliver are never compared: a short read differs.
    if (static_cast<std::size_t>(actualStream->gcount()) == actualSize) {
      MemoryChunks actualChunks(actual.get(), actualSize);
      comparison = compareChunks(masterChunks, actualChunks);
    }
  }
  if (comparison == Comparison::MASTER_UNREAD)
    return MxDiffLib::checkInputFile(masterFile, actualFile, master);
  if (comparison == Comparison::IDENTICAL) return std::make_unique<MxDiffResultPass>(masterFile, actualFile);
  return std::make_unique<MxDiffResultFailDiff>(masterFile, actualFile);
}
