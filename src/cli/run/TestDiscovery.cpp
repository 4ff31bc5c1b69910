#include "cli/run/TestDiscovery.h"

#include <algorithm>
#include <filesystem>

#include "cli/base/StartupError.h"
#include "mxdiff/platform/MxGlob.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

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

/// Whether `folder`, or one of its sub-folders other than a masters folder, holds
/// a file matching `glob`; folder links are not followed.
bool holdsTests(const fs::path& folder, const std::string& glob, bool withSubFolders) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::directory_entry& entry = *entries;
    std::error_code typeError;
    if (entry.is_directory(typeError) && !entry.is_symlink(typeError)) {
      if (withSubFolders && entry.path().filename() != kMastersFolder &&
          holdsTests(entry.path(), glob, false))
        return true;
    } else if (entry.is_regular_file(typeError) && MxGlob::matches(glob, entry.path().filename().string())) {
      return true;
    }
  }
  return false;
}

/// Whether a folder beside `folder` holds tests.
bool hasTestsBeside(const fs::path& folder, const std::string& glob) {
  std::error_code error;
  const fs::path absolute = fs::absolute(folder, error).lexically_normal();
  // "suite/" names the folder suite, whose parent lies one step further up.
  const fs::path self = absolute.has_filename() ? absolute : absolute.parent_path();
  const fs::path parent = self.parent_path();
  if (error || parent == self) return false;
  fs::directory_iterator entries(parent, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::directory_entry& entry = *entries;
    std::error_code typeError;
    if (entry.path() != self && entry.is_directory(typeError) && !entry.is_symlink(typeError) &&
        holdsTests(entry.path(), glob, true))
      return true;
  }
  return false;
}

}  // namespace

bool namesPartOfASuite(const std::vector<std::string>& arguments, const std::string& glob) {
  for (const std::string& argument : arguments) {
    std::error_code error;
    if (!fs::is_directory(fs::status(argument, error)) || hasTestsBeside(argument, glob)) return true;
  }
  return false;
}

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
