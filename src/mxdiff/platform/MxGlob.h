#pragma once

#include <list>
#include <string>

#include "mxdiff/mxdiff_export.h"

/// File-name globbing with "*" as the only wildcard, so that names holding
/// other glob characters ("[", "?") match only themselves.
class MXDIFF_API MxGlob {
 public:
  /// Appends the path of every regular file matching `pattern` to `files`, in
  /// byte order of the names. Wildcards are honoured in the file-name part only.
  static void globFiles(const char* pattern, std::list<std::string>& files);
  /// True when `name` matches `pattern`, where "*" stands for any run of bytes.
  static bool matches(const std::string& pattern, const std::string& name);
};
