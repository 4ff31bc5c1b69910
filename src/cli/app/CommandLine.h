#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/config/EngineSettings.h"
#include "cli/console/ColourMode.h"
#include "review/NewOutputPolicy.h"
#include "review/TestShard.h"

namespace mxcli {

/// What `mxdiff verify` was asked to do.
struct VerifyOptions {
  std::string workingDirectory;  ///< -C; empty: stay where started
  /// --config; empty: the configuration file in the run folder, when there is one
  std::string configPath;
  std::vector<std::string> formats;  ///< -f; empty: every format
  std::string testGlob = "*.spec";   ///< --tests
  EngineSettings engineSettings;
  std::string summaryPath;  ///< --summary; empty: none
  std::string junitPath;    ///< --junit; empty: none
  std::string jsonPath;     ///< --json; empty: none
  std::string reportPath;   ///< --report: folder of the HTML report; empty: none
  /// --pending-limit: most bytes of actual outputs the HTML report's folder keeps for a later accept
  std::optional<std::uint64_t> pendingLimit;
  bool writeNormalized = false;
  bool accept = false;
  /// --accept-only patterns; empty: accept every failing master
  std::vector<std::string> acceptOnly;
  /// --dry-run: say what --accept would replace and change nothing
  bool dryRun = false;
  std::optional<std::string> python;                  ///< --python
  std::optional<std::chrono::seconds> scriptTimeout;  ///< --script-timeout
  std::size_t jobs = 1;               ///< -j: worker processes; 1 verifies in the command's own process
  TestShard shard;                    ///< --shard; 1/1 keeps every test
  bool shardFromEnvironment = false;  ///< --shard auto: the CI system's variables say the shard
  std::vector<std::string> tests;     ///< test files and folders, as given
  /// --new-outputs: what becomes of outputs that no master checks
  NewOutputPolicy newOutputs = NewOutputPolicy::Fail;
  /// --unread-masters: what becomes of masters that no selected format reads
  UnreadMasterPolicy unreadMasters = UnreadMasterPolicy::Warn;
  bool quiet = false;                    ///< --quiet: no PASS lines, the failures listed again at the end
  ColourMode colour = ColourMode::Auto;  ///< --color
};

/// What `mxdiff report` was asked to do.
struct ReportOptions {
  std::string folder;                ///< where the HTML report goes
  std::vector<std::string> results;  ///< JSON results of one run or of the shards of one suite
};

/// What `mxdiff accept` was asked to do; -C and --config are in VerifyOptions.
struct AcceptOptions {
  std::string source;             ///< a report folder, or a JSON results file
  std::vector<std::string> only;  ///< --only patterns; empty: every failing master
  bool dryRun = false;            ///< --dry-run
};

/// A parsed command line.
struct CommandLine {
  enum class Command { Help, Version, Formats, Rules, Config, Verify, Report, Accept };

  Command command = Command::Help;
  VerifyOptions verify;
  ReportOptions report;
  AcceptOptions accept;

  /// Parses the arguments after the program name. Throws a usage StartupError
  /// for an unknown command or option, a missing or empty value, an option
  /// value given to a flag, a bad number of processes, shard or time limit, a policy
  /// for new outputs or unread masters other than fail, warn and ignore, a colour mode other than
  /// auto, always and never, --accept-only or --dry-run without --accept, a
  /// verify command without tests and a report command without a folder and
  /// a results file. The formats, rules and config commands take -C and
  /// --config only. Options start from `defaults` (those of the configuration
  /// file); the command line overrides them.
  static CommandLine parse(const std::vector<std::string>& arguments, const VerifyOptions& defaults = {});

  /// The verify command line that accepts the failures of the run of
  /// `commandLine` (the program's name, "verify", then the verify arguments
  /// parse() took), pasted anywhere: "-C" and the absolute `runFolder`, the
  /// run's own options but those that name the run folder, write reports or
  /// accept masters, its tests (as "./-t" where one starts with "-", so that
  /// no "--" is needed), and --accept. With --accept-only and a master added
  /// at its end, it accepts that master's failure and writes nothing else.
  static std::vector<std::string> acceptCommand(const std::vector<std::string>& commandLine,
                                                const std::string& runFolder);
};

}  // namespace mxcli
