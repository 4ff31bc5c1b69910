/*
 * Reads and writes whole files for the review tools. Reading opens the path once, without
 * following a final symbolic link and without blocking on a FIFO, checks through that same
 * descriptor that it is a regular file, and then reads it in chunks under a byte limit. Writing
 * hands the bytes to KELFileReplacement with synced durability. replaceFileAtomically chains the
 * two, so the source is read in full before the target is touched. Failures carry errno values as
 * std::system_error, with the path in the message.
 */
#include "review/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "mxdiff/platform/KELFileDescriptor.h"
#include "mxdiff/platform/KELFileReplacement.h"

namespace mxcli {
namespace {

std::system_error systemError(int error, const std::string& what) {
  return std::system_error(error, std::generic_category(), what);
}

}  // namespace

void writeFileAtomically(const std::string& path, const std::string& contents) {
  const int failure = KELFileReplacement::write(path, contents.data(), contents.size(),
                                                KELFileReplacement::Durability::Synced);
  // A nonzero result is an errno value, and it becomes the exception's error code.
  if (failure != 0) throw systemError(failure, "cannot write " + path);
}

KELFileDescriptor openRegularFile(const std::string& path) {
  // O_NOFOLLOW makes open fail on a final symbolic link instead of reading its target, and
  // O_NONBLOCK keeps open from waiting for a writer on a FIFO.
  KELFileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    // Saved first, because lstat below may overwrite errno.
    const int error = errno;
    struct stat link {};
    // ELOOP can also come from too many links earlier in the path. Only a final component that
    // lstat shows to be a link is reported as NotARegularFile; every other ELOOP stays a system
    // error.
    if (error == ELOOP && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      throw NotARegularFile(path + " is a symbolic link");
    throw systemError(error, "cannot read " + path);
  }
  struct stat status {};
  if (fstat(file.get(), &status) != 0) throw systemError(errno, "cannot read " + path);
  // The type is checked on the open descriptor, not on the path.
  if (!S_ISREG(status.st_mode)) throw NotARegularFile(path + " is not a regular file");
  return file;
}

std::string readRegularFile(const std::string& path, std::uint64_t maxBytes) {
  const KELFileDescriptor file = openRegularFile(path);
  struct stat status {};
  // If fstat fails, failure is set, the size check and the read loop are skipped, and the error is
  // thrown below.
  int failure = fstat(file.get(), &status) != 0 ? errno : 0;
  const auto tooLarge = [&] {
    return FileTooLarge(path + " holds more than " + std::to_string(maxBytes) + " bytes");
  };
  // A file that already reports too many bytes is refused unread: with maxBytes 100 and st_size
  // 150, nothing is read.
  if (failure == 0 && static_cast<std::uint64_t>(status.st_size) > maxBytes) throw tooLarge();
  std::string contents;
  if (failure == 0) contents.reserve(static_cast<std::size_t>(status.st_size));
  std::array<char, 65536> buffer;
  // Reads 64 KiB at a time until read returns 0. EINTR only retries; any other error ends the loop
  // with that errno.
  while (failure == 0) {
    const ssize_t count = read(file.get(), buffer.data(), buffer.size());
    if (count == 0) break;
    if (count > 0) {
      contents.append(buffer.data(), static_cast<std::size_t>(count));
      // A file that grows while it is read, or one whose size the file system does not report.
      if (contents.size() > maxBytes) throw tooLarge();
    } else if (errno != EINTR) {
      failure = errno;
    }
  }
  if (failure != 0) throw systemError(failure, "cannot read " + path);
  return contents;
}

void replaceFileAtomically(const std::string& target, const std::string& source) {
  writeFileAtomically(target, readRegularFile(source));
}

}  // namespace mxcli
