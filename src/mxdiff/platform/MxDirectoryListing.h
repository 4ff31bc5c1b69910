#pragma once

#include <string>
#include <vector>

#include "mxdiff/mxdiff_export.h"

/// The names in one folder, read at one moment, so that many patterns can be
/// matched against one reading of a large folder.
class MXDIFF_API MxDirectoryListing {
 public:
  /// Reads the folder `path` (without "." and ".."). A folder that does not
  /// exist reads as empty; one that exists but cannot be read to its end
  /// (permission, a name too long, a link loop, not a folder, an I/O error)
  /// reads as empty too, and says why in getError().
  static MxDirectoryListing read(const std::string& path);

  const std::string& getPath() const { return m_path; }
  /// 0 when the folder was read; ENOENT when it does not exist; another errno
  /// when it exists, or may exist, but could not be read.
  int getError() const { return m_error; }
  /// True when the folder exists but could not be read: its names are unknown.
  bool isUnreadable() const;
  /// "cannot list <path>: <reason>", for an unreadable folder.
  std::string getErrorMessage() const;

  /// Puts the names in byte order, so that each lookup below looks only at
  /// the names that begin like its pattern: worth it for a listing that
  /// serves many lookups, not for one that serves a single pattern.
  void sortNames();

  /// Every name, in the order the folder gave them until sortNames() was called.
  const std::vector<std::string>& getNames() const { return m_names; }
  /// The names matching `pattern` ("*" is the only wildcard), in byte order.
  std::vector<std::string> getMatchingNames(const std::string& pattern) const;
  bool contains(const std::string& name) const;

 private:
  std::string m_path;
  int m_error = 0;
  std::vector<std::string> m_names;
  bool m_sorted = false;
};
