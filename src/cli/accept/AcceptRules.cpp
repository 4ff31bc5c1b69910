#include "cli/accept/AcceptRules.h"

#include <filesystem>
#include <system_error>

#include "review/RunVerdict.h"

namespace fs = std::filesystem;

namespace mxcli {

std::string refusalForKind(const ResultRecord& result) {
  // Engines that validate their output report an invalid one under its own name only.
  if (result.master == result.actual)
    return "the output is " + std::string(describe(result.kind)) + " and names no master";
  if (canBeAccepted(result.kind)) return {};
  switch (result.kind) {
    case ResultKind::CouldNotCompare:
      return result.reason.empty() ? "it could not be compared"
                                   : "it could not be compared: " + result.reason;
    case ResultKind::MissingMaster:
      return "the master is missing or unreadable, so nothing was compared";
    case ResultKind::MissingActual:
      return "its actual output " + result.actual + " is missing";
    default:
      return "the output is " + std::string(describe(result.kind)) +
             "; only a difference in contents is accepted";
  }
}

/// The rename that replaces a master would replace a link itself, never
/// write through it; a linked master is refused all the same, because the
/// link may share one master between reports or stand for one kept
/// elsewhere, and which of the two files to change is the user's choice.
std::string refusalForMaster(const std::string& master) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(master, error);
  if (error) return "the master cannot be examined: " + error.message();
  if (!fs::exists(status)) return {};
  if (fs::is_symlink(status)) return "the master is a symbolic link; change the link or its target by hand";
  if (!fs::is_regular_file(status)) return "the master is not a regular file";
  return {};
}

std::string refusalForNewMaster(const std::string& master) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(master, error);
  if (fs::exists(status) || fs::is_symlink(status)) return "a file appeared where its master would be";
  if (error && error != std::errc::no_such_file_or_directory)
    return "its place cannot be examined: " + error.message();
  const fs::path folder = fs::path(master).parent_path();
  if (!folder.empty()) fs::create_directories(folder, error);
  return error ? "cannot create the folder " + folder.string() + ": " + error.message() : std::string();
}

}  // namespace mxcli
