#pragma once

#include <list>
#include <string>

#include "mxdiff/mxdiff_export.h"

class MxDirectoryListing;

/// File-name globbing with "*" as the only wildcard, so that names holding
/// other glob characters ("[", "?") match only themselves.
class MXDIFF_API MxGlob {
 public:
  /// A pattern split at its last "/": where its matches lie and what their names look like.
  struct Parts {
    std::string folder;       ///< the folder to read: the part before the last "/", "/" or "."
    std::string pathPrefix;   ///< what goes before a name to give the path of a match: "" or "<part>/"
    std::string namePattern;  ///< the part after the last "/", matched against the names
  };

  /// Appends the path of every regular file matching `pattern` to `files`, in
  /// byte order of the names. Wildcards are honoured in the file-name part only.
  static void globFiles(const char* pattern, std::list<std::string>& files);
  /// The same, with `listing` standing for the folder of `parts` as read earlier.
  static void globFiles(const Parts& parts, const MxDirectoryListing& listing, std::list<std::string>& files);
  static Parts split(const std::string& pattern);
  /// True when `name` matches `pattern`, where "*" stands for any run of bytes.
  static bool matches(const std::string& pattern, const std::string& name);
};
