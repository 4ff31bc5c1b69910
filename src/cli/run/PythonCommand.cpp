/*
 * Searches a colon-separated PATH value for an executable regular file named python, and falls
 * back to "python3".
 */
#include "cli/run/PythonCommand.h"

#include <unistd.h>

#include <filesystem>

namespace mxcli {

std::string defaultPythonCommand(const char* searchPath) {
  if (!searchPath) return "python3";
  const std::string folders = searchPath;
  std::string::size_type start = 0;
  // The <= also visits a trailing empty entry: "/usr/bin:" checks /usr/bin, then the current
  // folder.
  while (start <= folders.size()) {
    std::string::size_type end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty entry means the current folder, as for the shell.
    const std::string folder = end == start ? "." : folders.substr(start, end - start);
    const std::string candidate = folder + "/python";
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0)
      return "python";
    // After the last entry, start becomes size + 1, which ends the loop.
    start = end + 1;
  }
  return "python3";
}

}  // namespace mxcli
