/*
 * Resolves the paths of a run against its -C folder, finds its configuration file, and turns the
 * configuration into option defaults and a Python command.
 */
#include "cli/app/RunConfiguration.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli/config/ConfigurationFile.h"
#include "cli/run/PythonCommand.h"

namespace fs = std::filesystem;

namespace mxcli {

std::string inRunFolder(const VerifyOptions& options, const std::string& path) {
  // Absolute paths and runs without -C keep the path as given. For example, -C work and
  // tests/a.spec give work/tests/a.spec.
  if (options.workingDirectory.empty() || fs::path(path).is_absolute()) return path;
  return (fs::path(options.workingDirectory) / path).string();
}

Configuration loadConfiguration(const VerifyOptions& options, const FormatCatalogue& catalogue) {
  // A --config file is read without an existence check, so a missing one fails in
  // ConfigurationFile::read.
  if (!options.configPath.empty())
    return ConfigurationFile::read(inRunFolder(options, options.configPath), catalogue);
  const std::string inRunFolderByDefault = inRunFolder(options, ConfigurationFile::kName);
  std::error_code error;
  // symlink_status counts a dangling link as present, so reading it fails rather than silently
  // falling back to defaults. Any other lookup error counts as no file, and the run then uses an
  // empty configuration.
  if (!fs::exists(fs::symlink_status(inRunFolderByDefault, error))) return {};
  return ConfigurationFile::read(inRunFolderByDefault, catalogue);
}

VerifyOptions optionDefaults(const Configuration& configuration) {
  VerifyOptions options;
  options.python = configuration.python;
  // Options the configuration leaves unset keep VerifyOptions' own defaults. Python and script
  // timeout are copied as optionals, so they stay unset.
  if (configuration.jobs) options.jobs = *configuration.jobs;
  options.scriptTimeout = configuration.scriptTimeout;
  if (configuration.newOutputs) options.newOutputs = *configuration.newOutputs;
  if (configuration.unreadMasters) options.unreadMasters = *configuration.unreadMasters;
  return options;
}

std::string pythonCommand(const VerifyOptions& options) {
  if (options.python) return *options.python;
  // The environment variable wins over the PATH search; defaultPythonCommand gets a null pointer
  // when PATH is not set.
  if (const char* configured = std::getenv(kPythonVariable)) return configured;
  return defaultPythonCommand(std::getenv("PATH"));
}

}  // namespace mxcli
