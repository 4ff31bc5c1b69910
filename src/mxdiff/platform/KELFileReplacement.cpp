#include "mxdiff/platform/KELFileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "mxdiff/platform/KELAssert.h"

namespace {

/// A new file name beside `path`, no longer than a file name may be.
std::string temporaryNameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  constexpr std::string::size_type kLongestKept = 200;
  const std::string::size_type slash = path.rfind('/');
  const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string name = path.substr(nameStart, kLongestKept);
  return path.substr(0, nameStart) + name + ".mxdiff-" + std::to_string(getpid()) + "-" +
         std::to_string(counter++) + ".tmp";
}

/// For tests that kill a process at an exact step of replacing a file: when
/// MXDIFF_TEST_STOP_AT names `step`, the process stops itself there (SIGSTOP)
/// until it is continued or killed. Unset, nothing happens.
void stopHereForTests(const char* step) {
  static const char* const requested = std::getenv("MXDIFF_TEST_STOP_AT");
  if (requested && std::strcmp(requested, step) == 0) std::raise(SIGSTOP);
}

/// 0 when every byte was written, otherwise the error number.
int writeAll(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

int KELFileReplacement::write(const std::string& path, const char* bytes, std::size_t size,
                              Durability durability) {
  return replace(path, bytes, size, durability).error;
}

KELFileReplacement::Outcome KELFileReplacement::replace(const std::string& path, const char* bytes,
                                                        std::size_t size, Durability durability) {
  struct stat existing {};
  const bool keepMode = lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  std::string temporary;
  int descriptor = -1;
  // A name taken by someone else (even by a planted link) is never opened: the next one is tried.
  for (int attempt = 0; descriptor < 0 && attempt < 16; ++attempt) {
    temporary = temporaryNameBeside(path);
    descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST) return {errno, true};
  }
  if (descriptor < 0) return {EEXIST, true};
  stopHereForTests("replacement-created");

  int failure = writeAll(descriptor, bytes, size);
  if (failure == 0 && keepMode && fchmod(descriptor, existing.st_mode & 07777) != 0) failure = errno;
  if (failure == 0 && durability == Durability::Synced && fsync(descriptor) != 0) failure = errno;
  if (close(descriptor) != 0 && failure == 0) failure = errno;
  const bool written = failure == 0;
  if (written) stopHereForTests("replacement-written");
  if (written && rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) unlink(temporary.c_str());
  if (failure == 0) stopHereForTests("replacement-renamed");
  return {failure, written && failure != 0};
}

std::string KELFileReplacement::describeFailure(const std::string& path, int error) {
  return "cannot write '" + path + "': " + std::strerror(error);
}

void KELFileReplacement::writeOrRaise(const std::string& path, const char* bytes, std::size_t size,
                                      Durability durability) {
  const int error = write(path, bytes, size, durability);
  KEL_ASSERT_NAMED(error == 0, describeFailure(path, error));
}
