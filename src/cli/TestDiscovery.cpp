#include "cli/TestDiscovery.h"

#include <algorithm>
#include <filesystem>

#include "cli/StartupError.h"
#include "mxdiff/platform/MxGlob.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

StartupError setupError(const std::string& message) {
  return StartupError(StartupError::Cause::Setup, message);
}

/// The folder beside a test file that holds its masters, not tests. The
/// engines list it, and report it when it cannot be listed.
constexpr const char* kMastersFolder = "Masters";

/// Adds the test files below `folder` to `found`. A folder that cannot be
/// read stops the run: its tests would be missing without a word.
void collectTests(const fs::path& folder, const std::string& glob, std::vector<fs::path>& found) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::directory_entry& entry = *entries;
    std::error_code typeError;
    if (entry.is_directory(typeError) && !entry.is_symlink(typeError)) {
      if (entry.path().filename() != kMastersFolder) collectTests(entry.path(), glob, found);
    } else if (entry.is_regular_file(typeError) && MxGlob::matches(glob, entry.path().filename().string())) {
      found.push_back(entry.path());
    }
  }
  if (error) throw setupError("cannot read folder '" + folder.generic_string() + "': " + error.message());
}

void addTestsBelow(const std::string& folder, const std::string& glob, std::vector<std::string>& tests) {
  std::vector<fs::path> found;
  collectTests(folder, glob, found);
  if (found.empty()) throw setupError("no test file matching '" + glob + "' below '" + folder + "'");
  // Paths compare element by element, so a folder's tests stay together.
  std::sort(found.begin(), found.end());
  for (const fs::path& path : found) tests.push_back(path.generic_string());
}

}  // namespace

std::vector<std::string> discoverTests(const std::vector<std::string>& arguments, const std::string& glob) {
  std::vector<std::string> tests;
  for (const std::string& argument : arguments) {
    std::error_code error;
    const fs::file_status status = fs::status(argument, error);
    if (fs::is_directory(status)) {
      addTestsBelow(argument, glob, tests);
    } else if (fs::exists(status)) {
      tests.push_back(argument);
    } else {
      std::string message = "test file or folder '" + argument + "' does not exist";
      // A relative path most often fails because mxdiff was started in another folder than the tests expect.
      if (fs::path(argument).is_relative()) {
        std::error_code ignored;
        message += " in '" + fs::current_path(ignored).string() +
                   "' (relative paths start from the folder mxdiff runs in; -C DIR changes it)";
      }
      throw setupError(message);
    }
  }
  return tests;
}

}  // namespace mxcli
