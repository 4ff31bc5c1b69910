/*
 * Explains why a file cannot be written at a path. It checks the path itself first, then its
 * folder, and returns the first problem it finds.
 */
#include "cli/base/OutputPath.h"

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace mxcli {

std::string whyNotWritable(const std::string& path) {
  std::error_code error;
  // With an error code a missing path gives a not-found status rather than throwing, so the checks
  // go on to the folder.
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) return "it is a folder";
  if (fs::exists(status) && access(path.c_str(), W_OK) != 0) return "the file is not writable";
  const std::string folder = fs::path(path).parent_path().string();
  // For a bare name such as "out.json" the folder is the current one, ".".
  const std::string shownFolder = folder.empty() ? "." : folder;
  if (!fs::is_directory(shownFolder, error)) return "folder '" + shownFolder + "' does not exist";
  // Creating an entry needs both write and search permission on the folder.
  if (access(shownFolder.c_str(), W_OK | X_OK) != 0) return "folder '" + shownFolder + "' is not writable";
  return std::string();
}

}  // namespace mxcli
