/*
 * Compares a master with an actual output by pulling equal-sized chunks from two ChunkSource
 * objects and stopping at the first chunk that differs in length or bytes. FileChunks reads from
 * an MxInputFile, while MemoryChunks walks a byte array that the stream overload fills by
 * measuring the stream, rewinding it and reading it whole. Both compare overloads end in
 * compareChunks, which reads the master chunk before the actual one, so a master that cannot be
 * read is reported even when the actual output would fail too.
 */
#include "mxdiff/platform/MxByteIdentity.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <memory>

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
    // Once everything has been handed out, m_left is 0, so count becomes 0 and this source never
    // reports a failure.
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

// The lengths decide as soon as one side ends.
MxByteIdentity::Outcome compareChunks(ChunkSource& master, ChunkSource& actual) {
  // 64 KiB per side; both buffers are reused for every round of the loop.
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  const std::unique_ptr<char[]> masterChunk = KEL_NEW_ARRAY(char, kChunk);
  const std::unique_ptr<char[]> actualChunk = KEL_NEW_ARRAY(char, kChunk);
  for (;;) {
    std::size_t masterCount = 0;
    std::size_t actualCount = 0;
    if (!master.next(masterChunk.get(), kChunk, masterCount)) return MxByteIdentity::MASTER_UNREAD;
    if (!actual.next(actualChunk.get(), kChunk, actualCount)) return MxByteIdentity::ACTUAL_UNREAD;
    // A side that ended early returns a shorter count, so differing lengths show up here. For
    // example, a 100-byte master against a 70000-byte actual gives counts of 100 and 65536 in the
    // first round, which is DIFFERENT.
    if (masterCount != actualCount || std::memcmp(masterChunk.get(), actualChunk.get(), masterCount) != 0) {
      return MxByteIdentity::DIFFERENT;
    }
    // Two full chunks may be followed by more. A length that is an exact multiple of kChunk ends
    // with one more round in which both counts are 0, and those match.
    if (masterCount < kChunk) return MxByteIdentity::IDENTICAL;
  }
}

}  // namespace

MxByteIdentity::Outcome MxByteIdentity::compare(MxInputFile& master, MxInputFile& actual) {
  FileChunks masterChunks(master);
  FileChunks actualChunks(actual);
  return compareChunks(masterChunks, actualChunks);
}

MxByteIdentity::Outcome MxByteIdentity::compare(MxInputFile& master, std::istream& actual) {
  actual.seekg(0, std::ios::end);
  const std::streamoff end = actual.tellg();
  // tellg gives -1 when the stream cannot seek or is already in a failed state.
  if (end < 0) return ACTUAL_UNREAD;
  const auto actualSize = static_cast<std::size_t>(end);
  actual.seekg(0, std::ios::beg);
  // The whole actual output is held in memory at its measured size before the comparison starts.
  const std::unique_ptr<char[]> bytes = KEL_NEW_ARRAY(char, actualSize);
  actual.read(bytes.get(), static_cast<std::streamsize>(actualSize));
  if (static_cast<std::size_t>(actual.gcount()) != actualSize) return DIFFERENT;
  FileChunks masterChunks(master);
  MemoryChunks actualChunks(bytes.get(), actualSize);
  return compareChunks(masterChunks, actualChunks);
}
