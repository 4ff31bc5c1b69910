/*
 * Matches names against patterns whose only wildcard is "*". To list files, it splits a pattern
 * into folder and name parts, reads the folder's listing or reuses one, and keeps the matches that
 * are regular files.
 */
#include "mxdiff/platform/MxGlob.h"

#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/MxDirectoryListing.h"

bool MxGlob::matches(const std::string& pattern, const std::string& name) {
  // Greedy matching with backtracking to the last "*": linear in practice.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starPattern = std::string::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Records where the star is and where it began in the name; at first it matches nothing.
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (starPattern != std::string::npos) {
      // On a mismatch after a star, the star absorbs one more name byte and matching resumes just
      // after it. For example, "a*c" against "abxc": the star takes "b", then "bx", and then "c"
      // matches.
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

MxGlob::Parts MxGlob::split(const std::string& pattern) {
  Parts parts;
  std::string directory;
  KELFmDir::splitPath(pattern, &directory, &parts.namePattern);
  // A pattern without "/" means the current folder, and its matches get no path prefix.
  if (pattern.find('/') == std::string::npos) {
    parts.folder = ".";
  } else {
    // An empty directory part means a pattern such as "/x*", so the root folder is read and the
    // prefix becomes "/".
    parts.folder = directory.empty() ? "/" : directory;
    parts.pathPrefix = directory + "/";
  }
  return parts;
}

void MxGlob::globFiles(const char* pattern, std::list<std::string>& files) {
  if (!pattern) return;
  const Parts parts = split(pattern);
  globFiles(parts, MxDirectoryListing::read(parts.folder), files);
}

void MxGlob::globFiles(const Parts& parts, const MxDirectoryListing& listing, std::list<std::string>& files) {
  for (const std::string& name : listing.getMatchingNames(parts.namePattern)) {
    const std::string path = parts.pathPrefix + name;
    if (KELFmDir::exists(path, KELFmDir::kRegularFile)) files.push_back(path);
  }
}
