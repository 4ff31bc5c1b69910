#include "mxdiff/platform/MxGlob.h"

#include <dirent.h>

#include <algorithm>
#include <vector>

#include "mxdiff/platform/KELFmDir.h"

bool MxGlob::matches(const std::string& pattern, const std::string& name) {
  // Greedy matching with backtracking to the last "*": linear in practice.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starPattern = std::string::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (starPattern != std::string::npos) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void MxGlob::globFiles(const char* pattern, std::list<std::string>& files) {
  if (!pattern) return;
  std::string directory;
  std::string namePattern;
  KELFmDir::splitPath(pattern, &directory, &namePattern);
  const bool hasDirectory = std::string(pattern).find('/') != std::string::npos;
  DIR* folder = opendir(hasDirectory ? (directory.empty() ? "/" : directory.c_str()) : ".");
  if (!folder) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && matches(namePattern, name)) names.push_back(name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = hasDirectory ? directory + "/" + name : name;
    if (KELFmDir::exists(path, KELFmDir::kRegularFile)) files.push_back(path);
  }
}
