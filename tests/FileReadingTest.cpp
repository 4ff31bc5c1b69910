/*
 * Tests the file helpers: MxFileHandle, an owning wrapper around a C stdio stream, and the
 * MxDiffLib functions that measure, read, copy and check files through it. Each test works in a
 * fresh TempWorkspace, writes the files it needs and reads them through the helpers. Precondition
 * failures surface as KELAssertError, whose what() text the tests compare exactly. Read failures
 * are provoked by opening a directory, which opens as a stream but cannot be read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "mxdiff/mxdiff.h"
#include "support/TempWorkspace.h"

namespace {

// Callers say get() or cast where they use the stream, and test the handle
// itself for an open file; nothing converts implicitly.
static_assert(!std::is_convertible_v<MxFileHandle, std::FILE*>);
static_assert(!std::is_convertible_v<MxFileHandle, bool>);
// Explicit construction still works, so static_cast to FILE* or bool, and testing the handle in a
// condition, compile.
static_assert(std::is_constructible_v<std::FILE*, const MxFileHandle&>);
static_assert(std::is_constructible_v<bool, const MxFileHandle&>);
// The handle closes its stream when destroyed, so copying is ruled out.
static_assert(std::is_nothrow_destructible_v<MxFileHandle> && !std::is_copy_constructible_v<MxFileHandle>);

TEST(MxFileHandle, OpensOnlyWithPathAndMode) {
  TempWorkspace workspace;
  workspace.writeFile("a.txt", "abc");
  EXPECT_NE(MxFileHandle("a.txt", "r").get(), nullptr);
  // A null path or mode gives an empty handle rather than an error.
  EXPECT_EQ(MxFileHandle(nullptr, "r").get(), nullptr);
  EXPECT_EQ(MxFileHandle("a.txt", nullptr).get(), nullptr);
  EXPECT_EQ(MxFileHandle("missing.txt", "r").get(), nullptr);
  // Adopting a null stream also leaves the handle empty.
  EXPECT_EQ(MxFileHandle(static_cast<std::FILE*>(nullptr)).get(), nullptr);
}

TEST(MxFileHandle, ItsStreamTellsWhetherTheFileIsOpen) {
  TempWorkspace workspace;
  workspace.writeFile("a.txt", "abc");
  const MxFileHandle open("a.txt", "r");
  const MxFileHandle missing("missing.txt", "r");
  EXPECT_TRUE(open);
  EXPECT_FALSE(missing);
  EXPECT_EQ(static_cast<std::FILE*>(open), open.get());
  EXPECT_EQ(static_cast<std::FILE*>(missing), nullptr);
  EXPECT_EQ(std::fgetc(static_cast<std::FILE*>(open)), 'a');
}

TEST(MxFileHandle, AdoptsMovesAndClosesItsStream) {
  TempWorkspace workspace;
  {
    MxFileHandle adopted(std::fopen("out.txt", "w"));
    ASSERT_NE(adopted.get(), nullptr);
    // The move leaves adopted empty, so only moved, and later assigned, owns out.txt.
    MxFileHandle moved(std::move(adopted));
    EXPECT_EQ(adopted.get(), nullptr);  // NOLINT(bugprone-use-after-move): the moved-from handle is empty
    std::fputs("written", moved.get());
    MxFileHandle assigned("other.txt", "w");
    // assigned held other.txt before; after the move it owns out.txt, which is closed when the
    // block ends.
    assigned = std::move(moved);
    ASSERT_NE(assigned.get(), nullptr);
  }
  // Closed (and so flushed) when the last owner went.
  EXPECT_EQ(workspace.readFile("out.txt"), "written");
}

TEST(MxDiffLibFileLength, MeasuresWithoutMovingThePosition) {
  TempWorkspace workspace;
  workspace.writeFile("empty.txt", "");
  workspace.writeFile("ten.txt", "0123456789");
  EXPECT_EQ(MxDiffLib::getFileLength(MxFileHandle("empty.txt", "r").get()), 0u);
  MxFileHandle ten("ten.txt", "r");
  std::fseek(ten.get(), 4, SEEK_SET);
  // The length is 10 whatever the position, and the position 4 is restored afterwards.
  EXPECT_EQ(MxDiffLib::getFileLength(ten.get()), 10u);
  EXPECT_EQ(std::ftell(ten.get()), 4);
  try {
    // A null stream is rejected by an assertion whose message is the failed expression.
    MxDiffLib::getFileLength(nullptr);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(fp);");
  }
}

TEST(MxDiffLibSlurpFile, ReadsTheRestOfTheStreamNulTerminated) {
  TempWorkspace workspace;
  workspace.writeFile("empty.txt", "");
  workspace.writeFile("text.txt", "line 1\nno line end");
  MxFileHandle empty("empty.txt", "r");
  // An empty file still yields a buffer holding just the terminator.
  const std::unique_ptr<char[]> nothing = MxDiffLib::slurpFile(empty);
  EXPECT_STREQ(nothing.get(), "");

  MxFileHandle text("text.txt", "r");
  EXPECT_STREQ(MxDiffLib::slurpFile(text).get(), "line 1\nno line end");
  MxFileHandle rest("text.txt", "r");
  std::fseek(rest.get(), 7, SEEK_SET);
  EXPECT_STREQ(MxDiffLib::slurpFile(rest).get(), "no line end");
}

TEST(MxDiffLibSlurpFile, GivesTheLengthOfTextsHoldingNulBytes) {
  TempWorkspace workspace;
  const std::string text("abc\0def\0", 8);
  workspace.writeFile("nul.txt", text);
  MxFileHandle file("nul.txt", "r");
  std::size_t length = 99;
  // The length overload replaces the 99 with the byte count, 8 here, and the buffer holds one more
  // byte, a terminator, after the data.
  const std::unique_ptr<char[]> buffer = MxDiffLib::slurpFile(file, length);
  ASSERT_EQ(length, text.size());
  // Built from the length because the embedded NULs would cut a C string off after 3 bytes.
  EXPECT_EQ(std::string(buffer.get(), length), text);
  EXPECT_EQ(buffer[length], '\0');
}

TEST(MxDiffLibSlurpFile, FailsLoudlyWhenTheStreamCannotBeRead) {
  TempWorkspace workspace;
  workspace.writeFile("folder/inner.txt", "x");
  MxFileHandle folder("folder", "r");  // opens, but reading fails
  ASSERT_NE(folder.get(), nullptr);
  try {
    MxDiffLib::slurpFile(folder);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "Unable to read all of the contents of file ");
  }
}

TEST(MxDiffLibReadFileIntoBuffer, ReadsExactBytesOrLeavesTheOutputsAlone) {
  TempWorkspace workspace;
  const std::string binary("a\0b\xFF", 4);
  workspace.writeFile("binary.bin", binary);
  workspace.writeFile("empty.bin", "");
  workspace.writeFile("folder/inner.txt", "x");

  std::unique_ptr<char[]> buffer;
  std::size_t size = 99;
  // Bytes are copied exactly, including the NUL and 0xFF, and size gives their count.
  ASSERT_TRUE(MxDiffLib::readFileIntoBuffer("binary.bin", buffer, size));
  EXPECT_EQ(std::string(buffer.get(), size), binary);
  // An empty file counts as success, with size 0.
  ASSERT_TRUE(MxDiffLib::readFileIntoBuffer("empty.bin", buffer, size));
  EXPECT_EQ(size, 0u);

  std::unique_ptr<char[]> untouched(new char[1]);
  char* const before = untouched.get();
  size = 7;
  // Whether the file is missing or is a directory, the call returns false and leaves both the
  // buffer and the size as they were.
  for (const char* unreadable : {"missing.bin", "folder"}) {
    SCOPED_TRACE(unreadable);
    EXPECT_FALSE(MxDiffLib::readFileIntoBuffer(unreadable, untouched, size));
    EXPECT_EQ(untouched.get(), before);
    EXPECT_EQ(size, 7u);
  }
}

TEST(MxDiffLibStrdupnew, CopiesWithTheTerminator) {
  const char* original = "copy me";
  // The copy is a new buffer holding the same characters and terminator.
  const std::unique_ptr<char[]> copy = MxDiffLib::strdupnew(original);
  EXPECT_NE(copy.get(), original);
  EXPECT_STREQ(copy.get(), original);
  try {
    // A null input asserts with KEL_ASSERT(in);.
    MxDiffLib::strdupnew(nullptr);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(in);");
  }
}

TEST(MxDiffLibCheckOpenFiles, NamesTheMissingFileMasterFirst) {
  TempWorkspace workspace;
  workspace.writeFile("m.txt", "m");
  workspace.writeFile("a.txt", "a");
  const struct {
    const char* master;
    const char* actual;
    const char* missing;  // null: no result
  } cases[] = {
      {"m.txt", "a.txt", nullptr},
      {"none.txt", "a.txt", "none.txt"},
      {"m.txt", "none.txt", "none.txt"},
      {"gone-m.txt", "gone-a.txt", "gone-m.txt"},
  };
  // When both files open the result is null; otherwise it is a file-missing result that names the
  // master whenever the master is missing, even if the actual is missing too, and carries both
  // names.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.master) + " / " + c.actual);
    MxFileHandle master(c.master, "r");
    MxFileHandle actual(c.actual, "r");
    const std::unique_ptr<MxDiffResult> result =
        MxDiffLib::checkOpenFiles(c.master, c.actual, master, actual);
    if (!c.missing) {
      EXPECT_EQ(result, nullptr);
      continue;
    }
    const auto* missing = dynamic_cast<const MxDiffResultFailFileMissing*>(result.get());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getMissingFile(), c.missing);
    EXPECT_EQ(missing->getMasterName(), c.master);
    EXPECT_EQ(missing->getActualName(), c.actual);
  }
}

}  // namespace
