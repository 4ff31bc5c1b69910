/*
 * Builds the text that `mxdiff config` prints: the configuration rendered as TOML with every
 * option it leaves unset filled in from the command's defaults, after one comment line that says
 * where the values came from. A value that the file sets is kept as it is, because only empty
 * optionals take a default. The header and the filled-in copy are made separately, and the copy is
 * a by-value parameter, so the caller's configuration is never changed.
 */
#include "cli/app/ConfigCommand.h"

#include <filesystem>
#include <system_error>

#include "cli/app/RunConfiguration.h"
#include "cli/config/ConfigurationFile.h"
#include "cli/run/ComparisonScripts.h"
#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/compare/MxDiffVmdTolerances.h"
#include "review/ConsoleText.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

/// `configuration` with the command's own default of every option it leaves unset.
Configuration inEffect(Configuration configuration, const FormatCatalogue& catalogue) {
  // A default-built VerifyOptions supplies the command's own defaults, so this listing follows any
  // change made to them there.
  const VerifyOptions builtIn;
  if (!configuration.python) configuration.python = pythonCommand(builtIn);
  if (!configuration.jobs) configuration.jobs = builtIn.jobs;
  // The timeout goes through scriptTimeLimit, the same conversion verify applies to the option
  // before it exports it.
  if (!configuration.scriptTimeout) configuration.scriptTimeout = scriptTimeLimit(builtIn.scriptTimeout);
  if (!configuration.newOutputs) configuration.newOutputs = builtIn.newOutputs;
  if (!configuration.unreadMasters) configuration.unreadMasters = builtIn.unreadMasters;
  // Unset formats stand for every format of the catalogue, listed by name.
  if (!configuration.formats) configuration.formats = catalogue.names();
  ToleranceSetting& tolerances = configuration.tolerances;
  const MxDiffVmdTolerances vmd;
  if (!tolerances.significantDigits)
    tolerances.significantDigits = MxDiffFloatComparison::kDefaultSignificantDigits;
  if (!tolerances.vmdVirtualObjects) tolerances.vmdVirtualObjects = vmd.virtualObjects;
  if (!tolerances.vmdPageOuts) tolerances.vmdPageOuts = vmd.pageOuts;
  return configuration;
}

}  // namespace

std::string configurationInEffect(const Configuration& configuration, const FormatCatalogue& catalogue,
                                  const VerifyOptions& options) {
  std::error_code ignored;
  // An empty `file` means that no file was read. The header then names the path where the default
  // file would be, resolved under the -C folder and made absolute. An error while making it
  // absolute is only collected and does not stop the command.
  const std::string source = configuration.file.empty()
                                 ? "no configuration file (no " +
                                       fs::absolute(inRunFolder(options, ConfigurationFile::kName), ignored)
                                           .lexically_normal()
                                           .string() +
                                       "), the built-in defaults"
                                 : configuration.file + ", with the built-in defaults of what it leaves out";
  // The source text goes through shownOnConsole before it is placed in the header line.
  return "# The configuration in effect: " + shownOnConsole(source) + "\n" +
         inEffect(configuration, catalogue).toToml();
}

}  // namespace mxcli
