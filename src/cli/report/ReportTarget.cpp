#include "cli/report/ReportTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/base/OutputPath.h"
#include "cli/base/StartupError.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

/// What a file that is neither written as a file nor as a stream is; empty for those that are.
std::string unwritableKind(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISSOCK(mode)) return "it is a socket";
  if (S_ISBLK(mode)) return "it is a block device";
  return std::string();
}

/// Whether standard output or error goes to the regular file `file`: a report
/// written there would overwrite the console's lines, or take their file away.
std::string whyConsoleFile(const struct stat& file) {
  const struct {
    int descriptor;
    const char* name;
  } console[] = {{STDOUT_FILENO, "standard output"}, {STDERR_FILENO, "standard error"}};
  for (const auto& stream : console) {
    struct stat status {};
    if (fstat(stream.descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == file.st_dev &&
        status.st_ino == file.st_ino) {
      return std::string(stream.name) + " goes to it";
    }
  }
  return std::string();
}

}  // namespace

ReportTarget::ReportTarget(const char* option, const std::string& path) : m_path(path), m_replacedPath(path) {
  auto refuse = [&](const std::string& reason) {
    throw setupError(std::string("cannot write the ") + option + " file '" + path + "': " + reason);
  };
  struct stat link {};
  struct stat status {};
  if (lstat(path.c_str(), &link) != 0) {
    // Nothing there yet: its folder must take a new file.
    const std::string reason = whyNotWritable(path);
    if (!reason.empty()) refuse(reason);
    std::error_code ignored;
    m_normalizedPath = fs::weakly_canonical(fs::absolute(path), ignored).lexically_normal().string();
    return;
  }
  if (stat(path.c_str(), &status) != 0)
    refuse(std::string("it is a link that leads nowhere (") + std::strerror(errno) + ")");
  m_exists = true;
  m_device = status.st_dev;
  m_inode = status.st_ino;
  const std::string kind = unwritableKind(status.st_mode);
  if (!kind.empty()) refuse(kind);
  if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
    m_isStream = true;
    if (access(path.c_str(), W_OK) != 0) refuse("it is not writable");
    return;
  }
  if (S_ISLNK(link.st_mode)) {
    std::error_code error;
    m_replacedPath = fs::canonical(path, error).string();
    if (error) refuse(error.message());
  }
  std::string reason = whyNotWritable(m_replacedPath);
  if (reason.empty()) reason = whyConsoleFile(status);
  if (!reason.empty()) refuse(reason);
}

bool ReportTarget::isSameFileAs(const ReportTarget& other) const {
  if (m_exists != other.m_exists) return false;
  if (m_exists) return m_device == other.m_device && m_inode == other.m_inode;
  return m_normalizedPath == other.m_normalizedPath;
}

}  // namespace mxcli
