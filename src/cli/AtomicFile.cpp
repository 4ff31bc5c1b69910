#include "cli/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace mxcli {
namespace {

std::system_error systemError(int error, const std::string& what) {
  return std::system_error(error, std::generic_category(), what);
}

/// A name beside `path` that no other writer of this or another process uses.
std::string temporaryNameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".mxdiff-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

/// 0 when every byte was written, otherwise the error number.
int writeAll(int descriptor, const std::string& contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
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
  const bool keepMode = stat(path.c_str(), &existing) == 0;
  const std::string temporary = temporaryNameBeside(path);
  const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) throw systemError(errno, "cannot create a file beside " + path);

  int failure = writeAll(descriptor, contents);
  if (failure == 0 && keepMode && fchmod(descriptor, existing.st_mode & 07777) != 0) failure = errno;
  if (failure == 0 && fsync(descriptor) != 0) failure = errno;
  if (close(descriptor) != 0 && failure == 0) failure = errno;
  if (failure == 0 && rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(temporary.c_str());
    throw systemError(failure, "cannot write " + path);
  }
}

void replaceFileAtomically(const std::string& target, const std::string& source) {
  errno = 0;
  std::ifstream in(source, std::ios::binary);
  if (!in) throw systemError(errno != 0 ? errno : ENOENT, "cannot read " + source);
  const std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw systemError(EIO, "cannot read " + source);
  writeFileAtomically(target, contents);
}

}  // namespace mxcli
