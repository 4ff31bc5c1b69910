/*
 * Compares two files byte by byte through C streams and, at the first difference, rereads up to
 * kWindow bytes of each from that point into the result.
 */
#include "mxdiff/detail/VOLFileComparison.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
  // unique_ptr calls this only for a non-null pointer, so a file that failed to open is never
  // closed.
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

VOLFileComparison VOLFileComparison::of(const char* actualFile, const char* expectedFile) {
  VOLFileComparison result;
  // When both sides fail, the actual side's message wins.
  if (!expectedFile) result.message = "Invalid expected file name\n";
  if (!actualFile) result.message = "Invalid actual file name\n";
  if (!result.message.empty()) return result;

  // Both opens are tried before either is checked, so a failing actual file's message replaces the
  // expected one's.
  const FilePointer expected(std::fopen(expectedFile, "rb"));
  const FilePointer actual(std::fopen(actualFile, "rb"));
  if (!expected) result.message = "Unable to open expected file\n";
  if (!actual) result.message = "Unable to open actual file\n";
  if (!result.message.empty()) return result;

  long expectedPosition = 0;
  long actualPosition = 0;
  for (;;) {
    // Positions are taken before each read, so on a break they point at the differing bytes: "ABC"
    // against "ABD" stops with both at 2.
    expectedPosition = std::ftell(expected.get());
    actualPosition = std::ftell(actual.get());
    const int expectedByte = std::getc(expected.get());
    const int actualByte = std::getc(actual.get());
    if (expectedByte == EOF && actualByte == EOF) {
      result.equal = true;
      return result;
    }
    // One file ending before the other also breaks here, since EOF differs from any byte value.
    if (expectedByte != actualByte) break;
  }

  if (std::fseek(expected.get(), expectedPosition, SEEK_SET) == 0) {
    result.byteCount = static_cast<unsigned>(std::fread(result.expectedBytes, 1, kWindow, expected.get()));
  } else {
    result.message = "Bad seek on expected file!\n";
  }
  if (std::fseek(actual.get(), actualPosition, SEEK_SET) == 0) {
    std::fread(result.actualBytes, 1, kWindow, actual.get());
  } else if (result.message.empty()) {
    result.message = "Bad seek on actual file!\n";
  }
  result.offset = static_cast<std::uint64_t>(expectedPosition);
  return result;
}
