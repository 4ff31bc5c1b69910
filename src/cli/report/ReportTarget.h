#pragma once

#include <sys/types.h>

#include <string>

namespace mxcli {

/// A file that a report (--summary, --junit) is written into, as it was found
/// when the run was set up. A regular file, or a path where none exists yet,
/// is written as a file; a FIFO or a character device (a pipe, a terminal,
/// /dev/null) is written as it is, never replaced by a file. A link counts as
/// what it leads to, and stays a link.
class ReportTarget {
 public:
  /// Checks `path`, given with `option`. Throws a set-up StartupError
  /// ("cannot write the --junit file '<path>': <reason>") for a folder, a
  /// socket, a block device, a link that leads nowhere, a file or folder that
  /// cannot be written, and a file that standard output or error goes to.
  ReportTarget(const char* option, const std::string& path);

  /// The path as given.
  const std::string& path() const { return m_path; }
  /// A FIFO or a character device: written as it is.
  bool isStream() const { return m_isStream; }
  /// Where a file written whole replaces the old one: the path with a final
  /// link resolved, so that the link stays in place.
  const std::string& replacedPath() const { return m_replacedPath; }
  /// Whether both name one file: the same device and inode, or for paths
  /// that do not exist yet, the same path once made absolute and normalized.
  bool isSameFileAs(const ReportTarget& other) const;

 private:
  std::string m_path;
  std::string m_replacedPath;
  bool m_isStream = false;
  bool m_exists = false;
  dev_t m_device = 0;
  ino_t m_inode = 0;
  std::string m_normalizedPath;  // for a path that does not exist yet
};

}  // namespace mxcli
