/*
 * Writes a file by creating a uniquely named temporary beside it, writing every byte, giving it
 * the old file's permission bits, flushing it to disk, closing it and renaming it over the target.
 * On any failure the temporary is unlinked and a std::system_error carrying the first error number
 * is thrown. Reading accepts only a regular file that is not a symbolic link; the open does not
 * block, so a FIFO is refused by the type check instead of waiting for a writer.
 * replaceFileAtomically chains the read and the atomic write.
 */
#include "cli/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <system_error>

namespace mxcli {
namespace {

std::system_error systemError(int error, const std::string& what) {
  return std::system_error(error, std::generic_category(), what);
}

/// A name beside `path` that no other writer of this or another process uses.
std::string temporaryNameBeside(const std::string& path) {
  // The atomic counter gives concurrent calls in one process distinct numbers, and the pid keeps
  // processes apart; for example "out.txt" becomes "out.txt.mxdiff-4242-0.tmp", then
  // "...-4242-1.tmp".
  static std::atomic<unsigned> counter{0};
  return path + ".mxdiff-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

/// 0 when every byte was written, otherwise the error number.
int writeAll(int descriptor, const std::string& contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  // write may store fewer bytes than asked, so the pointer and count advance by what was written
  // until nothing is left; an EINTR retries the same call.
  while (left > 0) {
    const ssize_t written = write(descriptor, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

void writeFileAtomically(const std::string& path, const std::string& contents) {
  struct stat existing {};
  // The mode comes from stat, which follows symbolic links; when nothing can be stat'ed at `path`,
  // the new file keeps the mode from open (0666 less the umask).
  const bool keepMode = stat(path.c_str(), &existing) == 0;
  const std::string temporary = temporaryNameBeside(path);
  // O_EXCL makes creation fail instead of reusing a file that already has this name.
  const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) throw systemError(errno, "cannot create a file beside " + path);

  int failure = writeAll(descriptor, contents);
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits;
  // setting them before the rename means the file appears with its final mode.
  if (failure == 0 && keepMode && fchmod(descriptor, existing.st_mode & 07777) != 0) failure = errno;
  // Flushing before the rename keeps the renamed file from appearing without its bytes on disk.
  if (failure == 0 && fsync(descriptor) != 0) failure = errno;
  // The descriptor is closed even after a failure, but a close error is recorded only when nothing
  // failed earlier, so the first error is the one reported.
  if (close(descriptor) != 0 && failure == 0) failure = errno;
  if (failure == 0 && rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(temporary.c_str());
    throw systemError(failure, "cannot write " + path);
  }
}

std::string readRegularFile(const std::string& path) {
  // O_NOFOLLOW makes open fail with ELOOP when the last path component is a symbolic link.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    const int error = errno;
    struct stat link {};
    // ELOOP can also mean too many links inside the path, so lstat tells the two cases apart.
    if (error == ELOOP && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      throw NotARegularFile(path + " is a symbolic link");
    throw systemError(error, "cannot read " + path);
  }
  struct stat status {};
  int failure = fstat(descriptor, &status) != 0 ? errno : 0;
  if (failure == 0 && !S_ISREG(status.st_mode)) {
    close(descriptor);
    throw NotARegularFile(path + " is not a regular file");
  }
  std::string contents;
  // st_size only sizes the reservation; reading continues until read returns 0, so a file that
  // grows while being read is still read in full.
  if (failure == 0) contents.reserve(static_cast<std::size_t>(status.st_size));
  std::array<char, 65536> buffer;
  while (failure == 0) {
    const ssize_t count = read(descriptor, buffer.data(), buffer.size());
    if (count == 0) break;
    if (count > 0) {
      contents.append(buffer.data(), static_cast<std::size_t>(count));
    } else if (errno != EINTR) {
      failure = errno;
    }
  }
  close(descriptor);
  if (failure != 0) throw systemError(failure, "cannot read " + path);
  return contents;
}

void replaceFileAtomically(const std::string& target, const std::string& source) {
  // The source is read in full before the target is touched, so a failed read leaves the target
  // unchanged.
  writeFileAtomically(target, readRegularFile(source));
}

}  // namespace mxcli
