/*
 * Reads a folder's names with opendir and readdir into a vector and records the errno that ended
 * the reading. Once sortNames has run, lookups use binary search and prefix ranges; before that,
 * they scan linearly. getMatchingNames narrows the candidates by the pattern's literal prefix and
 * then hands each one to MxGlob::matches.
 */
#include "mxdiff/platform/MxDirectoryListing.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "mxdiff/platform/MxGlob.h"

MxDirectoryListing MxDirectoryListing::read(const std::string& path) {
  MxDirectoryListing listing;
  listing.m_path = path;
  DIR* folder = opendir(path.c_str());
  if (!folder) {
    listing.m_error = errno;
    return listing;
  }
  while (true) {
    // readdir returns null both at the end and on an error. Clearing errno first tells the two
    // apart and leaves m_error at 0 after a normal end.
    errno = 0;
    const dirent* entry = readdir(folder);
    if (!entry) {
      listing.m_error = errno;
      break;
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) listing.m_names.emplace_back(name);
  }
  closedir(folder);
  // Half a listing is no listing: a reader must not take the missing names for absent files.
  if (listing.m_error != 0) listing.m_names.clear();
  return listing;
}

void MxDirectoryListing::sortNames() {
  // The names are sorted only once; later calls just keep the flag set.
  if (!m_sorted) std::sort(m_names.begin(), m_names.end());
  m_sorted = true;
}

// ENOENT counts as an empty folder, not an unreadable one.
bool MxDirectoryListing::isUnreadable() const { return m_error != 0 && m_error != ENOENT; }

std::string MxDirectoryListing::getErrorMessage() const {
  return "cannot list " + m_path + ": " + std::strerror(m_error);
}

std::vector<std::string> MxDirectoryListing::getMatchingNames(const std::string& pattern) const {
  // Every match begins with the pattern's text before its first wildcard.
  const std::string prefix = pattern.substr(0, pattern.find('*'));
  const auto beginsLikePattern = [&prefix](const std::string& name) {
    return name.compare(0, prefix.size(), prefix) == 0;
  };
  std::vector<std::string> matching;
  if (m_sorted) {
    // Sorted names that begin so are next to each other.
    for (auto name = std::lower_bound(m_names.begin(), m_names.end(), prefix);
         name != m_names.end() && beginsLikePattern(*name); ++name) {
      if (MxGlob::matches(pattern, *name)) matching.push_back(*name);
    }
  } else {
    for (const std::string& name : m_names) {
      if (beginsLikePattern(name) && MxGlob::matches(pattern, name)) matching.push_back(name);
    }
    // Sorting here puts the result in byte order whichever path was taken.
    std::sort(matching.begin(), matching.end());
  }
  return matching;
}

bool MxDirectoryListing::contains(const std::string& name) const {
  return m_sorted ? std::binary_search(m_names.begin(), m_names.end(), name)
                  : std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}
