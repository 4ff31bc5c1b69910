/*
 * Dispatches an mxdiff command line to its command and turns the outcome into an exit status.
 * Help, version and report are answered before any configuration is read. Every other command
 * first loads the configuration and derives the configured catalogue from the built-in one.
 * StartupError is caught in one place and becomes status 2. Afterwards, a standard output that
 * cannot be flushed turns the status into 2 or kReaderGone, unless a signal already decided it.
 */
#include "cli/app/MxdiffCommand.h"

#include <cerrno>
#include <cstring>

#include "cli/app/AcceptCommand.h"
#include "cli/app/CommandLine.h"
#include "cli/app/ConfigCommand.h"
#include "cli/app/FormatsCommand.h"
#include "cli/app/HelpText.h"
#include "cli/app/ReportCommand.h"
#include "cli/app/RulesCommand.h"
#include "cli/app/RunConfiguration.h"
#include "cli/app/VerifyCommand.h"
#include "cli/base/StartupError.h"
#include "cli/ci/EnvironmentShard.h"
#include "cli/config/ConfiguredFormats.h"

namespace mxcli {

bool readerGone(const Console& console) {
  // Only a failed stream whose error is EPIPE counts. When outError is unset, the reader is never
  // taken as gone.
  return !console.out && console.outError && console.outError() == EPIPE;
}

namespace {

int runCommand(const std::vector<std::string>& arguments, const FormatCatalogue& builtIn,
               const Console& console) {
  try {
    const CommandLine first = CommandLine::parse(arguments);
    if (first.command == CommandLine::Command::Help) {
      console.out << helpText();
      return kAllPassed;
    }
    if (first.command == CommandLine::Command::Version) {
      console.out << versionText();
      return kAllPassed;
    }
    // The report reads results only: it neither needs nor checks a configuration.
    if (first.command == CommandLine::Command::Report) return renderReport(first.report, console.out);
    // The first parse already carries -C and --config, which is all loadConfiguration needs to
    // find the file.
    const Configuration configuration = loadConfiguration(first.verify, builtIn);
    const FormatCatalogue catalogue = configuredFormats(builtIn, configuration);
    switch (first.command) {
      case CommandLine::Command::Help:
      case CommandLine::Command::Version:
        break;  // answered above, without the configuration
      case CommandLine::Command::Formats:
        return listFormats(catalogue, console.out);
      case CommandLine::Command::Report:
        break;  // answered above, without the configuration
      case CommandLine::Command::Accept:
        return acceptSavedRun(first, catalogue, console);
      case CommandLine::Command::Rules:
        listRules(catalogue, console.out);
        return kAllPassed;
      case CommandLine::Command::Config:
        console.out << configurationInEffect(configuration, catalogue, first.verify);
        return kAllPassed;
      case CommandLine::Command::Verify: {
        // verify parses the arguments a second time with the configuration's values as defaults,
        // so an option given on the command line overrides the file.
        VerifyOptions options = CommandLine::parse(arguments, optionDefaults(configuration)).verify;
        // With --shard auto, the shard is taken from the console's environment and not from the
        // process's.
        if (options.shardFromEnvironment) options.shard = autoShard(console.environment, console.err);
        return verify(arguments, options, configuration, catalogue, console);
      }
    }
  } catch (const StartupError& error) {
    // Flushing first keeps the lines already printed ahead of the error message when both streams
    // go to one terminal.
    console.out.flush();
    console.err << "mxdiff: " << error.what() << '\n';
    if (error.isUsageError()) console.err << "Try 'mxdiff --help' for more information.\n";
  }
  // Reached after a StartupError. The switch cases that break are the ones already answered before
  // it.
  return kStartupFailed;
}

}  // namespace

int runMxdiff(const std::vector<std::string>& arguments, const FormatCatalogue& catalogue,
              const Console& console) {
  const int status = runCommand(arguments, catalogue, console);
  // When standard output took everything, the command's own status stands.
  if (console.out.flush()) return status;
  // A stopped run keeps the status that tells by which signal.
  if (status > kStartupFailed) return status;
  if (readerGone(console)) return kReaderGone;
  // When the error number is unknown (0 or no outError), the message gives no reason.
  const int error = console.outError ? console.outError() : 0;
  console.err << "mxdiff: cannot write to standard output"
              << (error == 0 ? std::string() : std::string(": ") + std::strerror(error)) << '\n';
  return kStartupFailed;
}

}  // namespace mxcli
