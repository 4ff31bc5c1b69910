#include "mxdiff/platform/MxInputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "mxdiff/platform/KELGuard.h"

namespace {

// Room for the content of a file that reports a length of 0 or close to it.
constexpr std::uint64_t kFirstRoom = 4096;

bool isMissing(int errorNumber) { return errorNumber == ENOENT || errorNumber == ENOTDIR; }

std::string cannotRead(const std::string& path, int errorNumber) {
  return "cannot read " + path + ": " + std::generic_category().message(errorNumber);
}

std::string notRegular(const std::string& path, mode_t mode) {
  return path + " is not a regular file (" + MxInputFile::describeKind(mode) + ")";
}

}  // namespace

const char* MxInputFile::describeKind(unsigned int mode) {
  if (S_ISFIFO(mode)) return "FIFO";
  if (S_ISCHR(mode)) return "character device";
  if (S_ISBLK(mode)) return "block device";
  if (S_ISDIR(mode)) return "folder";
  if (S_ISSOCK(mode)) return "socket";
  return "unknown kind";
}

MxInputFile::MxInputFile(const std::string& path) : m_path(path) { openRegularFile(); }

void MxInputFile::openRegularFile() {
  // Looked at before it is opened, so that no device is ever opened.
  struct stat status {};
  if (stat(m_path.c_str(), &status) != 0) return fail(errno);
  if (!S_ISREG(status.st_mode)) return refuseKind(status.st_mode);
  m_descriptor = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (m_descriptor < 0) return fail(errno);
  // Something else may have taken the file's place in between.
  if (fstat(m_descriptor, &status) != 0) return fail(errno);
  if (!S_ISREG(status.st_mode)) return refuseKind(status.st_mode);
  m_reportedLength = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  // A regular file needs no non-blocking reads; a file system that honoured the flag could fail them.
  const int flags = fcntl(m_descriptor, F_GETFL);
  if (flags >= 0) fcntl(m_descriptor, F_SETFL, flags & ~O_NONBLOCK);
}

MxInputFile::~MxInputFile() {
  if (m_descriptor >= 0) close(m_descriptor);
}

void MxInputFile::fail(int errorNumber) {
  if (m_descriptor >= 0) close(m_descriptor);
  m_descriptor = -1;
  m_state = isMissing(errorNumber) ? MISSING : UNREADABLE;
  m_errorNumber = errorNumber;
  m_problem = cannotRead(m_path, errorNumber);
}

void MxInputFile::refuseKind(unsigned int mode) {
  fail(S_ISDIR(mode) ? EISDIR : EINVAL);
  m_problem = notRegular(m_path, mode);
}

bool MxInputFile::read(char* buffer, std::size_t capacity, std::size_t& count) {
  count = 0;
  if (!isReadable()) return false;
  while (count < capacity) {
    const ssize_t got = ::read(m_descriptor, buffer + count, capacity - count);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(errno);
      return false;
    }
    count += static_cast<std::size_t>(got);
  }
  return true;
}

MxInputFile::ReadEnd MxInputFile::readAll(std::unique_ptr<char[]>& text, std::size_t& length,
                                          std::uint64_t maxLength) {
  if (!isReadable()) return READ_FAILED;
  if (m_reportedLength > maxLength) return TOO_LONG;
  // One byte past the most wanted shows a longer file; one byte of the array stays for the terminator.
  const std::uint64_t limit = std::min<std::uint64_t>(maxLength, SIZE_MAX - 2) + 1;
  std::size_t room = static_cast<std::size_t>(std::min(std::max(m_reportedLength + 1, kFirstRoom), limit));
  std::unique_ptr<char[]> buffer = KEL_NEW_ARRAY(char, room + 1);
  std::size_t used = 0;
  for (;;) {
    std::size_t count = 0;
    if (!read(buffer.get() + used, room - used, count)) return READ_FAILED;
    used += count;
    if (used > maxLength) return TOO_LONG;
    if (used < room) break;  // the end of the file
    if (room == limit) return TOO_LONG;
    // The file holds more than it reported: make room for more.
    room = static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{room} * 2, limit));
    std::unique_ptr<char[]> larger = KEL_NEW_ARRAY(char, room + 1);
    std::memcpy(larger.get(), buffer.get(), used);
    buffer = std::move(larger);
  }
  buffer[used] = '\0';
  text = std::move(buffer);
  length = used;
  return READ_WHOLE;
}

MxInputFile::State MxInputFile::examine(const std::string& path, std::string& problem) {
  problem.clear();
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    const int errorNumber = errno;
    problem = cannotRead(path, errorNumber);
    return isMissing(errorNumber) ? MISSING : UNREADABLE;
  }
  if (S_ISREG(status.st_mode)) return READABLE;
  problem = notRegular(path, status.st_mode);
  return UNREADABLE;
}
