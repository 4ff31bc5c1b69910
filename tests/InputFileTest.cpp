// Opening and reading a master or an output: what stands at the path (a
// regular file, nothing, a folder, a FIFO, a device, a looping link, a file
// under /proc) decides between readable, missing and unreadable, and a file is
// read to its end whatever length it reports. None of these may block.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "mxdiff/mxdiff.h"
#include "support/ForkedChild.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

// Ends a child whose open or read would block.
constexpr unsigned kWatchdogSeconds = 10;

/// A workspace holding one of each kind of path, named after its kind.
class InputFile : public ::testing::Test {
 protected:
  // "loop" points at itself, so resolving it fails with ELOOP; "device" follows its link to a
  // character device, and "file.txt/inner.txt" in the table fails with ENOTDIR because file.txt is
  // a regular file.
  InputFile() {
    m_workspace.writeFile("file.txt", "contents\n");
    m_workspace.writeFile("empty.txt", "");
    fs::create_directory("folder");
    mkfifo("fifo", 0644);
    fs::create_symlink("/dev/null", "device");
    fs::create_symlink("loop", "loop");
    fs::create_symlink("/proc/self/status", "proc-status");
    fs::create_symlink("/proc/self/mem", "proc-mem");  // reading at offset 0 fails with EIO
  }

  TempWorkspace m_workspace;
};

struct PathCase {
  const char* path;
  MxInputFile::State state;
  int errorNumber;
  const char* problem;  // "{}" stands for the path
};

// Replaces only the first "{}"; a text without one, such as the empty problem of a readable row,
// comes back as it is. For example "cannot read {}: Not a directory" with "loop" gives "cannot
// read loop: Not a directory".
std::string withPath(std::string text, const std::string& path) {
  const std::size_t at = text.find("{}");
  return at == std::string::npos ? text : text.replace(at, 2, path);
}

// Readable rows expect errno 0 and an empty problem; a folder gives EISDIR, while a FIFO and a
// device both give EINVAL.
const PathCase kPaths[] = {
    {"file.txt", MxInputFile::READABLE, 0, ""},
    {"empty.txt", MxInputFile::READABLE, 0, ""},
    {"proc-status", MxInputFile::READABLE, 0, ""},
    {"none.txt", MxInputFile::MISSING, ENOENT, "cannot read {}: No such file or directory"},
    {"file.txt/inner.txt", MxInputFile::MISSING, ENOTDIR, "cannot read {}: Not a directory"},
    {"folder", MxInputFile::UNREADABLE, EISDIR, "{} is not a regular file (folder)"},
    {"fifo", MxInputFile::UNREADABLE, EINVAL, "{} is not a regular file (FIFO)"},
    {"device", MxInputFile::UNREADABLE, EINVAL, "{} is not a regular file (character device)"},
    {"loop", MxInputFile::UNREADABLE, ELOOP, "cannot read {}: Too many levels of symbolic links"},
};

// Each open runs in a child through askChild, so an open that blocks is ended by the watchdog and
// shows up as a signal instead of hanging the suite. State, errno and problem come back joined by
// spaces into one text.
TEST_F(InputFile, TellsMissingFromUnreadableWithoutBlocking) {
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.path);
    const ChildAnswer answer = askChild(
        [&] {
          const MxInputFile file(c.path);
          return std::to_string(file.getState()) + " " + std::to_string(file.getErrorNumber()) + " " +
                 file.getProblem();
        },
        kWatchdogSeconds);
    ASSERT_TRUE(answer.end.exited) << "ended by signal " << answer.end.code;
    EXPECT_EQ(answer.text, std::to_string(c.state) + " " + std::to_string(c.errorNumber) + " " +
                               withPath(c.problem, c.path));
  }
}

TEST_F(InputFile, ExamineSaysTheSameWithoutOpening) {
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.path);
    // Starts as "stale" so that readable rows prove examine empties the problem rather than
    // leaving an old value.
    std::string problem = "stale";
    EXPECT_EQ(MxInputFile::examine(c.path, problem), c.state);
    EXPECT_EQ(problem, withPath(c.problem, c.path));
  }
}

// A /proc file reports length 0, yet readAll reads what it really holds; an empty file still gives
// a buffer whose first byte is the terminating NUL.
TEST_F(InputFile, ReadsWhatTheFileHoldsNotWhatItReports) {
  MxInputFile status("proc-status");
  EXPECT_EQ(status.getReportedLength(), 0u);
  std::unique_ptr<char[]> text;
  std::size_t length = 0;
  ASSERT_EQ(status.readAll(text, length), MxInputFile::READ_WHOLE);
  EXPECT_GT(length, 0u);
  EXPECT_EQ(std::string(text.get()).rfind("Name:", 0), 0u) << text.get();

  MxInputFile empty("empty.txt");
  ASSERT_EQ(empty.readAll(text, length), MxInputFile::READ_WHOLE);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(text[0], '\0');
}

// The open succeeds and only the read fails. On READ_FAILED text stays null and length keeps its
// earlier 7, so the outputs are left untouched, while the object turns UNREADABLE with EIO.
TEST_F(InputFile, AReadErrorMakesTheFileUnreadable) {
  MxInputFile memory("proc-mem");
  ASSERT_TRUE(memory.isReadable());
  std::unique_ptr<char[]> text;
  std::size_t length = 7;
  EXPECT_EQ(memory.readAll(text, length), MxInputFile::READ_FAILED);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 7u);
  EXPECT_EQ(memory.getState(), MxInputFile::UNREADABLE);
  EXPECT_EQ(memory.getErrorNumber(), EIO);
  EXPECT_EQ(memory.getProblem(), "cannot read proc-mem: Input/output error");
}

// The limit is inclusive: 9 bytes against 8 fails from the reported length, proc-status reports 0
// but fails once more than 8 bytes are read, and 9 against 9 is read whole.
TEST_F(InputFile, AFileLongerThanWantedIsTooLongAsReportedOrAsRead) {
  std::unique_ptr<char[]> text;
  std::size_t length = 0;
  MxInputFile file("file.txt");  // 9 bytes, as reported
  EXPECT_EQ(file.readAll(text, length, 8), MxInputFile::TOO_LONG);
  EXPECT_EQ(text, nullptr);
  MxInputFile status("proc-status");  // reports 0
  EXPECT_EQ(status.readAll(text, length, 8), MxInputFile::TOO_LONG);
  EXPECT_EQ(text, nullptr);
  MxInputFile exact("file.txt");
  ASSERT_EQ(exact.readAll(text, length, 9), MxInputFile::READ_WHOLE);
  EXPECT_EQ(std::string(text.get(), length), "contents\n");
}

TEST_F(InputFile, ReadFileIntoBufferSetsErrnoToTellMissingFromUnreadable) {
  const struct {
    const char* path;
    int errorNumber;
  } cases[] = {{"none.txt", ENOENT}, {"file.txt/inner.txt", ENOTDIR},
               {"folder", EISDIR},   {"fifo", EINVAL},
               {"device", EINVAL},   {"proc-mem", EIO}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ChildAnswer answer = askChild(
        [&] {
          std::unique_ptr<char[]> buffer;
          std::size_t size = 0;
          // Cleared first so that the errno read afterwards can only come from this call.
          errno = 0;
          const bool read = MxDiffLib::readFileIntoBuffer(c.path, buffer, size);
          return std::string(read ? "read" : "not read") + " " + std::to_string(errno);
        },
        kWatchdogSeconds);
    ASSERT_TRUE(answer.end.exited) << "ended by signal " << answer.end.code;
    EXPECT_EQ(answer.text, "not read " + std::to_string(c.errorNumber));
  }
  std::unique_ptr<char[]> buffer;
  std::size_t size = 0;
  // Readable paths need no watchdog, so this one runs in the test's own process.
  ASSERT_TRUE(MxDiffLib::readFileIntoBuffer("proc-status", buffer, size));
  EXPECT_EQ(std::string(buffer.get(), size).rfind("Name:", 0), 0u);
}

}  // namespace
