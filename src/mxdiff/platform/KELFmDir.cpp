/*
 * Path helpers that split strings at the last "/", check existence with stat() and create folders
 * with std::filesystem.
 */
#include "mxdiff/platform/KELFmDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

void KELFmDir::splitPath(const std::string& path, std::string* directory, std::string* file) {
  const std::string::size_type separator = path.rfind('/');
  // For "a/b/c.txt" the directory is "a/b" and the file "c.txt"; for "c.txt" they are "" and
  // "c.txt".
  if (directory) *directory = separator == std::string::npos ? std::string() : path.substr(0, separator);
  if (file) *file = separator == std::string::npos ? path : path.substr(separator + 1);
}

void KELFmDir::joinPath(std::string& path, const std::string& component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

int KELFmDir::exists(const std::string& path, int mode) {
  struct stat status {};
  // A failing stat (missing or unreachable path) counts as not existing; stat follows links, so a
  // link to a regular file passes kRegularFile.
  if (stat(path.c_str(), &status) != 0) return 0;
  if ((mode & kRegularFile) && !S_ISREG(status.st_mode)) return 0;
  if ((mode & kOwnerRead) && !(status.st_mode & S_IRUSR)) return 0;
  return 1;
}

bool KELFmDir::createRecursiveDir(const char* path) {
  std::error_code error;
  // The error is not reported; success is judged by whether a folder stands at `path` afterwards,
  // so an existing folder gives true.
  std::filesystem::create_directories(path, error);
  return std::filesystem::is_directory(path, error);
}

bool KELFmDir::setEffectiveWorkingDir(const std::string& directory) { return chdir(directory.c_str()) == 0; }
