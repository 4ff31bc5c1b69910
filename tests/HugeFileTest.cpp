// Files past the 32-bit limits: lengths must never wrap. These tests read
// gigabytes and need about 5 GiB of memory, so they run only when
// MXDIFF_HUGE_TESTS=1 is set; the files are sparse and take no disk space.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "mxdiff/mxdiff.h"
#include "support/TempWorkspace.h"

namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

bool hugeTestsWanted() {
  const char* wanted = std::getenv("MXDIFF_HUGE_TESTS");
  return wanted && std::string(wanted) == "1";
}

// A sparse file of `length` bytes: 'A' first, 'Z' last, NUL bytes between.
void writeSparseFile(const char* path, std::uint64_t length) {
  std::FILE* file = std::fopen(path, "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fputc('A', file), 'A');
  ASSERT_EQ(fseeko(file, static_cast<off_t>(length - 1), SEEK_SET), 0);
  ASSERT_EQ(std::fputc('Z', file), 'Z');
  ASSERT_EQ(std::fclose(file), 0);
}

struct HugeSize {
  const char* name;
  std::uint64_t length;
};

void PrintTo(const HugeSize& size, std::ostream* out) { *out << size.name; }

class HugeFile : public ::testing::TestWithParam<HugeSize> {
 protected:
  void SetUp() override {
    if (!hugeTestsWanted()) GTEST_SKIP() << "set MXDIFF_HUGE_TESTS=1 to read files of several GiB";
  }
};

TEST_P(HugeFile, ReadFileIntoBufferGivesTheWholeLength) {
  TempWorkspace workspace;
  writeSparseFile("huge.bin", GetParam().length);
  std::unique_ptr<char[]> buffer;
  std::size_t size = 0;
  ASSERT_TRUE(MxDiffLib::readFileIntoBuffer("huge.bin", buffer, size));
  ASSERT_EQ(size, GetParam().length);
  EXPECT_EQ(buffer[0], 'A');
  EXPECT_EQ(buffer[size - 1], 'Z');
}

TEST_P(HugeFile, SlurpFileGivesTheWholeLength) {
  TempWorkspace workspace;
  writeSparseFile("huge.bin", GetParam().length);
  MxFileHandle file("huge.bin", "r");
  EXPECT_EQ(MxDiffLib::getFileLength(file.get()), GetParam().length);
  std::size_t length = 0;
  const std::unique_ptr<char[]> buffer = MxDiffLib::slurpFile(file, length);
  ASSERT_EQ(length, GetParam().length);
  EXPECT_EQ(buffer[0], 'A');
  EXPECT_EQ(buffer[length - 1], 'Z');
  EXPECT_EQ(buffer[length], '\0');
}

TEST_P(HugeFile, TextComparisonRefusesItClearly) {
  TempWorkspace workspace;
  writeSparseFile("huge.txt", GetParam().length);
  workspace.writeFile("small.txt", "A");
  const struct {
    const char* master;
    const char* actual;
  } pairs[] = {{"huge.txt", "huge.txt"}, {"huge.txt", "small.txt"}, {"small.txt", "huge.txt"}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair.master) + " / " + pair.actual);
    try {
      MxDiffLib::textFileComparison(pair.master, pair.actual, {}, false, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const KELAssertError& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("File too large for text comparison (over 2147483647 bytes): ") +
                    (std::string(pair.master) == "huge.txt" ? pair.master : pair.actual));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PastThe32BitLimits, HugeFile,
                         ::testing::Values(HugeSize{"Over2GiB", 2 * kGiB + 1},
                                           HugeSize{"Over4GiB", 4 * kGiB + 1}),
                         [](const ::testing::TestParamInfo<HugeSize>& row) { return row.param.name; });

// An output held in memory has no file to measure: the cleansing refuses a
// text longer than its 32-bit counts before converting it.
TEST(HugeText, InMemoryTextTooLongToCleanseIsAClearError) {
  if (!hugeTestsWanted()) GTEST_SKIP() << "set MXDIFF_HUGE_TESTS=1 to hold a text of over 2 GiB";
  TempWorkspace workspace;
  workspace.writeFile("m.txt", "A");
  const std::string actual(2 * kGiB + 1, 'A');
  try {
    MxDiffLib::textFileComparison("m.txt", "a.txt", {}, false, actual.c_str(), actual.size());
    FAIL() << "no error";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "Text too long for regular expression normalization");
  }
}

}  // namespace
