#include "cli/app/MxdiffCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "cli/accept/MasterAcceptor.h"
#include "cli/app/CommandLine.h"
#include "cli/app/HelpText.h"
#include "cli/app/StopSignals.h"
#include "cli/base/StartupError.h"
#include "cli/ci/EnvironmentShard.h"
#include "cli/config/ConfigurationFile.h"
#include "cli/config/ConfiguredFormats.h"
#include "cli/config/EngineRules.h"
#include "cli/console/ConsoleReporter.h"
#include "cli/console/TerminalStyle.h"
#include "cli/report/RunReports.h"
#include "cli/run/ComparisonScripts.h"
#include "cli/run/OutputRoot.h"
#include "cli/run/PythonCommand.h"
#include "cli/run/RunSelection.h"
#include "cli/run/SuiteRun.h"
#include "cli/run/TestDiscovery.h"
#include "cli/run/UnmatchedPatterns.h"
#include "cli/run/UnreadMasterFinder.h"
#include "cli/workers/WorkerPool.h"
#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/compare/MxDiffVmdTolerances.h"
#include "mxdiff/logs/MxDiffLogNormalized.h"
#include "mxdiff/platform/KELStopRequest.h"
#include "mxdiff/platform/KELThrowable.h"
#include "review/AtomicFile.h"
#include "review/ConsoleText.h"
#include "review/HtmlReport.h"
#include "review/ReviewModel.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

/// Puts the working directory back when the run ends.
class WorkingDirectoryGuard {
 public:
  WorkingDirectoryGuard() : m_saved(fs::current_path()) {}
  const fs::path& saved() const { return m_saved; }
  ~WorkingDirectoryGuard() {
    std::error_code ignored;
    fs::current_path(m_saved, ignored);
  }
  WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
  WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;

 private:
  fs::path m_saved;
};

/// Sets an environment variable for the run and restores it afterwards.
class EnvironmentGuard {
 public:
  EnvironmentGuard(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_saved = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentGuard() {
    if (m_saved) {
      setenv(m_name, m_saved->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_saved;
};

/// The rows named by -f, in table order; every row when none is named.
std::vector<const FormatRow*> selectFormats(const std::vector<std::string>& names,
                                            const FormatCatalogue& catalogue) {
  std::vector<std::string> unknown;
  for (const std::string& name : names) {
    if (catalogue.find(name)) continue;
    const std::optional<std::string> meant = catalogue.nearest(name);
    unknown.push_back("'" + name + "'" + (meant ? " (did you mean " + *meant + "?)" : ""));
  }
  if (!unknown.empty()) {
    std::string list;
    for (const std::string& name : unknown) list += (list.empty() ? "" : ", ") + name;
    throw usageError(std::string(unknown.size() == 1 ? "unknown format " : "unknown formats ") + list +
                     "; valid formats: " +
                     (catalogue.rows().empty() ? std::string("none in this build") : catalogue.nameList()));
  }
  std::vector<const FormatRow*> selected;
  for (const FormatRow& row : catalogue.rows()) {
    const auto named = [&](const std::string& name) { return catalogue.find(name) == &row; };
    if (names.empty() || std::any_of(names.begin(), names.end(), named)) selected.push_back(&row);
  }
  return selected;
}

/// `path` of the command line as the run reads it: relative to the -C folder,
/// as `git -C` and `make -C` read theirs.
std::string inRunFolder(const VerifyOptions& options, const std::string& path) {
  if (options.workingDirectory.empty() || fs::path(path).is_absolute()) return path;
  return (fs::path(options.workingDirectory) / path).string();
}

/// The configuration of the run: the file --config names, which must exist,
/// else the configuration file of the run folder when there is one.
Configuration loadConfiguration(const VerifyOptions& options, const FormatCatalogue& catalogue) {
  if (!options.configPath.empty())
    return ConfigurationFile::read(inRunFolder(options, options.configPath), catalogue);
  const std::string inRunFolderByDefault = inRunFolder(options, ConfigurationFile::kName);
  std::error_code error;
  if (!fs::exists(fs::symlink_status(inRunFolderByDefault, error))) return {};
  return ConfigurationFile::read(inRunFolderByDefault, catalogue);
}

/// The options the configuration gives before the command line is read.
VerifyOptions optionDefaults(const Configuration& configuration) {
  VerifyOptions options;
  options.python = configuration.python;
  if (configuration.jobs) options.jobs = *configuration.jobs;
  options.scriptTimeout = configuration.scriptTimeout;
  if (configuration.newOutputs) options.newOutputs = *configuration.newOutputs;
  if (configuration.unreadMasters) options.unreadMasters = *configuration.unreadMasters;
  return options;
}

std::string pythonCommand(const VerifyOptions& options) {
  if (options.python) return *options.python;
  if (const char* configured = std::getenv(kPythonVariable)) return configured;
  return defaultPythonCommand(std::getenv("PATH"));
}

/// Runs `build`, turning an error of the library into a set-up error.
template <class Build>
auto buildOrFail(const char* what, Build build) {
  try {
    return build();
  } catch (const KELThrowable& error) {
    throw setupError(std::string("cannot build ") + what + ": " + error.getMessage());
  } catch (const std::exception& error) {
    throw setupError(std::string("cannot build ") + what + ": " + error.what());
  }
}

/// Whether `console.out` failed because nobody reads it any more: a pipe
/// whose reader closed it, as `head` does once it has its lines. The run
/// then ends without a word, as a Unix filter does.
bool readerGone(const Console& console) {
  return !console.out && console.outError && console.outError() == EPIPE;
}

/// Why a run stopped before its end: a signal, or a console that cannot be written.
std::string whyStopped(const Console& console) {
  if (const int signal = KELStopRequest::signal())
    return "the run was stopped by " + StopSignals::describe(signal);
  if (!console.out) return "the run was stopped: standard output cannot be written";
  return "the run was stopped";
}

/// The verify command line that accepts the failures of the run of
/// `commandLine`, pasted anywhere: "-C" and the absolute `runFolder`, the
/// run's own options but -C and those that write reports or accept masters,
/// its tests (as "./-t" where one starts with "-", so that no "--" is needed),
/// and --accept. With --accept-only and a master added at its end, it accepts
/// that master's failure and writes nothing else.
std::vector<std::string> acceptCommand(const std::vector<std::string>& commandLine,
                                       const fs::path& runFolder) {
  static const std::set<std::string> dropped = {"-C",        "--directory", "--summary",     "--junit",
                                                "--json",    "--report",    "--accept-only", "--accept",
                                                "--dry-run", "--normalized"};
  std::vector<std::string> options = {commandLine.at(0), commandLine.at(1), "-C", runFolder.string()};
  std::vector<std::string> tests;
  bool onlyTests = false;
  for (auto argument = commandLine.begin() + 2; argument != commandLine.end(); ++argument) {
    const bool isOption = !onlyTests && argument->size() > 1 && argument->front() == '-';
    if (!isOption) {
      tests.push_back(argument->rfind('-', 0) == 0 ? "./" + *argument : *argument);
      continue;
    }
    if (*argument == "--") {
      onlyTests = true;
      continue;
    }
    const bool isLong = argument->compare(0, 2, "--") == 0;
    const std::string name = isLong ? argument->substr(0, argument->find('=')) : argument->substr(0, 2);
    const bool valueAttached = isLong ? name.size() < argument->size() : argument->size() > 2;
    const auto last =
        CommandLine::takesValue(name) && !valueAttached && std::next(argument) != commandLine.end()
            ? std::next(argument)
            : argument;
    if (!dropped.count(name)) options.insert(options.end(), argument, std::next(last));
    argument = last;
  }
  options.insert(options.end(), tests.begin(), tests.end());
  options.emplace_back("--accept");
  return options;
}

/// Whether a report of the run shows how often each rule matched, which
/// costs passing pairs a little.
bool wantsRuleMatches(const VerifyOptions& options) {
  return !options.jsonPath.empty() || !options.reportPath.empty();
}

/// What the JSON report says of the run before it starts.
RunDescription describeRun(const std::vector<std::string>& arguments, const VerifyOptions& options,
                           std::vector<std::string> formatNames, const fs::path& startedIn) {
  std::vector<std::string> commandLine = {"mxdiff"};
  commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
  const fs::path runFolder = fs::current_path();
  return {commandLine,
          options.tests,
          options.shard,
          std::move(formatNames),
          startedIn.string(),
          runFolder.string(),
          acceptCommand(commandLine, runFolder)};
}

int verify(const std::vector<std::string>& arguments, const VerifyOptions& options,
           const Configuration& configuration, const FormatCatalogue& catalogue, const Console& console) {
  selectFormats(options.formats, catalogue);  // -f is checked before anything else
  WorkingDirectoryGuard workingDirectory;
  if (!options.workingDirectory.empty()) {
    std::error_code error;
    fs::current_path(options.workingDirectory, error);
    if (error)
      throw setupError("cannot run in folder '" + options.workingDirectory + "': " + error.message());
  }
  const std::vector<std::string> suite = discoverTests(options.tests, options.testGlob);
  // A run over part of the suite leaves out the tests of other entries.
  if (!configuration.tests.empty() && !namesPartOfASuite(options.tests, options.testGlob))
    checkTestPatterns(configuration, suite);
  const std::vector<std::string> tests = options.shard.select(suite);
  // --accept-only patterns are checked against the masters of every shard, in every format they need.
  const RunSelection selection = RunSelection::select(options.formats, configuration, catalogue,
                                                      options.acceptOnly.empty() ? tests : suite);
  const std::vector<const FormatRow*> formats = selectFormats(selection.formats, catalogue);
  RunReports::Targets reportTargets =
      RunReports::check(options.summaryPath, options.junitPath, options.jsonPath, options.reportPath);
  const EnvironmentGuard python(kPythonVariable, pythonCommand(options));
  const EnvironmentGuard scriptTimeout(kScriptTimeoutVariable,
                                       std::to_string(scriptTimeLimit(options.scriptTimeout).count()));
  // Without formats there is nothing to hand out.
  const std::size_t workers = formats.empty() ? 1 : std::min(options.jobs, tests.size());

  // Declared before the run: they outlive it.
  std::unique_ptr<MxDiffLogNormalized> normalized;  // writes files per output, in the process that compares
  auto run = buildOrFail("the engines", [&] {
    return std::make_unique<SuiteRun>(formats, options.engineSettings, ConsoleReporter::kExcerptWidth,
                                      wantsRuleMatches(options));
  });
  run->selectPerTest(selection.perTest);
  if (options.newOutputs != NewOutputPolicy::Ignore) run->reportNewOutputs(suite);
  checkOutputRoot(*run, tests);
  checkComparisonScripts(*run, tests);
  checkAcceptPatterns(options.acceptOnly, *run, suite);
  std::unique_ptr<UnreadMasterFinder> unreadMasters;
  if (options.unreadMasters != UnreadMasterPolicy::Ignore) {
    unreadMasters = buildOrFail("the engines", [&] {
      return std::make_unique<UnreadMasterFinder>(catalogue, *run, options.engineSettings);
    });
  }
  buildOrFail("the logs", [&] {
    if (options.writeNormalized) normalized = std::make_unique<MxDiffLogNormalized>();
    return 0;
  });
  std::vector<std::string> formatNames;
  formatNames.reserve(formats.size());
  for (const FormatRow* format : formats) formatNames.push_back(format->name);
  const auto reports =
      std::make_unique<RunReports>(std::move(reportTargets), options.newOutputs,
                                   describeRun(arguments, options, formatNames, workingDirectory.saved()));
  // A normalized text that could not be written is an error of its test and format.
  if (normalized) run->addListener(normalized.get(), [&] { return normalized->takeFailures(); });
  // Workers compare elsewhere: their results reach the summary as they are handed on, in test order.
  // Masters left out are dropped after the engines report them: then the summary hears the results as kept.
  if (workers == 1 && !selection.perTest.ignoresMaster) reports->listenTo(*run);

  ConsoleStyle style = terminalStyle(options.colour, console.outIsTerminal, console.environment);
  style.quiet = options.quiet;
  style.width = console.width;
  for (const FormatRow* format : formats)
    style.formatWidth = std::max(style.formatWidth, format->name.size());
  ConsoleReporter reporter(console.out, console.err, style, options.newOutputs);
  MasterAcceptor acceptor(options.acceptOnly, options.dryRun);
  const StopSignals stopSignals;
  std::size_t notVerified = 0;
  const auto waiting = [&](std::size_t index) { reporter.startTest(index + 1, tests.size(), tests[index]); };
  const auto finished = [&](const TestOutcome& outcome) {
    reports->add(outcome);
    reporter.reportTest(outcome);
    if (options.accept) acceptor.add(outcome);
    reports->checkSummary(console.err);
    return static_cast<bool>(console.out);  // nobody would see the rest
  };
  const auto notReached = [&](std::size_t index) {
    reports->addNotVerified(tests[index], formatNames, "not verified: " + whyStopped(console));
    ++notVerified;
  };
  if (workers > 1) {
    const auto shortage = [&](const std::string& message) {
      console.out.flush();
      console.err << "mxdiff: warning: " << message << '\n';
    };
    WorkerPool(*run, tests).verifyAll(workers, waiting, finished, notReached, shortage);
  } else {
    bool goOn = true;
    for (std::size_t index = 0; index < tests.size(); ++index) {
      goOn = goOn && KELStopRequest::signal() == 0;
      if (!goOn) {
        notReached(index);
        continue;
      }
      waiting(index);
      goOn = finished(run->verifyTest(tests[index]));
    }
  }

  const int stopSignal = KELStopRequest::signal();
  const bool nothingCompared = reporter.passed() + reporter.failed() == 0;
  // A stopped run did not read every master it meant to.
  if (unreadMasters && notVerified == 0 && stopSignal == 0) {
    const UnreadMasters unread = unreadMasters->find(
        suite, tests, options.testGlob, {formatNames, selection.perTest, !options.formats.empty()});
    reporter.reportUnread(unread, options.unreadMasters);
    reports->addUnread(unread, options.unreadMasters);
  }
  int status = reporter.failed() > 0 ? kSomeFailed : kAllPassed;
  if (notVerified > 0) {
    if (!readerGone(console))
      console.err << "mxdiff: " << whyStopped(console) << ": " << notVerified << " of " << tests.size()
                  << " tests not verified\n";
  } else if (tests.empty()) {
    // Discovery finds a test at least: only a shard can be empty.
    console.err << "mxdiff: warning: shard " << options.shard.index << '/' << options.shard.count
                << " holds no test: the suite has fewer than " << options.shard.index << " tests\n";
  } else if (nothingCompared) {
    console.err << "mxdiff: warning: no masters found for the selected formats\n";
  }
  if (!reports->finish(console.err)) status = kStartupFailed;
  if (options.accept) {
    if (stopSignal == 0 && console.out) {
      acceptor.acceptAll(console.out, console.err);
    } else if (!readerGone(console)) {
      console.err << "mxdiff: nothing accepted: the run was stopped\n";
    }
  }
  reporter.finish();
  return stopSignal != 0 ? 128 + stopSignal : status;
}

int listFormats(const FormatCatalogue& catalogue, std::ostream& out) {
  const EngineSettings defaults;
  std::vector<BuiltEngine> engines;  // built together: text engines share one pattern catalogue
  buildOrFail("the engines", [&] {
    for (const FormatRow& row : catalogue.rows()) engines.push_back(row.makeEngine(defaults));
    return 0;
  });
  const std::string headers[] = {"FORMAT", "ENGINE", "OUTPUT FOLDER TYPE"};
  std::size_t nameWidth = headers[0].size();
  std::size_t classWidth = headers[1].size();
  for (const FormatRow& row : catalogue.rows()) {
    nameWidth = std::max(nameWidth, row.name.size());
    classWidth = std::max(classWidth, row.engineClass.size());
  }
  auto line = [&](const std::string& name, const std::string& engineClass, const std::string& typeName) {
    out << name << std::string(nameWidth + 2 - name.size(), ' ') << engineClass
        << std::string(classWidth + 2 - engineClass.size(), ' ') << typeName << '\n';
  };
  line(headers[0], headers[1], headers[2]);
  for (std::size_t index = 0; index < engines.size(); ++index) {
    const FormatRow& row = catalogue.rows()[index];
    line(row.name, row.engineClass, engines[index].outputDirectoryTypeName);
  }
  return kAllPassed;
}

/// Renders the HTML report of the JSON results named by `options`.
int renderReport(const ReportOptions& options, std::ostream& out) {
  std::vector<std::pair<std::string, std::string>> documents;
  for (const std::string& path : options.results) {
    try {
      documents.emplace_back(path, readRegularFile(path));
    } catch (const std::exception& error) {
      throw setupError("cannot read the results '" + path + "': " + error.what());
    }
  }
  try {
    HtmlReport(ReviewModel::merge(documents)).write(options.folder);
  } catch (const ReviewInputError& error) {
    throw setupError(error.what());
  } catch (const std::exception& error) {
    throw setupError("cannot write the HTML report '" + options.folder + "': " + error.what());
  }
  out << "HTML report written: " << (fs::path(options.folder) / "index.html").string() << '\n';
  return kAllPassed;
}

/// `configuration` with the command's own default of every option it leaves unset.
Configuration inEffect(Configuration configuration, const FormatCatalogue& catalogue) {
  const VerifyOptions builtIn;
  if (!configuration.python) configuration.python = pythonCommand(builtIn);
  if (!configuration.jobs) configuration.jobs = builtIn.jobs;
  if (!configuration.scriptTimeout) configuration.scriptTimeout = scriptTimeLimit(builtIn.scriptTimeout);
  if (!configuration.newOutputs) configuration.newOutputs = builtIn.newOutputs;
  if (!configuration.unreadMasters) configuration.unreadMasters = builtIn.unreadMasters;
  if (!configuration.formats) configuration.formats = catalogue.names();
  ToleranceSetting& tolerances = configuration.tolerances;
  const MxDiffVmdTolerances vmd;
  if (!tolerances.significantDigits)
    tolerances.significantDigits = MxDiffFloatComparison::kDefaultSignificantDigits;
  if (!tolerances.vmdVirtualObjects) tolerances.vmdVirtualObjects = vmd.virtualObjects;
  if (!tolerances.vmdPageOuts) tolerances.vmdPageOuts = vmd.pageOuts;
  return configuration;
}

/// What `mxdiff config` prints: the configuration in effect, after a comment
/// naming the file it was read from.
std::string configurationInEffect(const Configuration& configuration, const FormatCatalogue& catalogue,
                                  const VerifyOptions& options) {
  std::error_code ignored;
  const std::string source = configuration.file.empty()
                                 ? "no configuration file (no " +
                                       fs::absolute(inRunFolder(options, ConfigurationFile::kName), ignored)
                                           .lexically_normal()
                                           .string() +
                                       "), the built-in defaults"
                                 : configuration.file + ", with the built-in defaults of what it leaves out";
  return "# The configuration in effect: " + shownOnConsole(source) + "\n" +
         inEffect(configuration, catalogue).toToml();
}

/// Lists every cleansing rule, the built-in ones and the configuration's, each once
/// with its pattern, its replacement and the formats that apply it.
void listRules(const FormatCatalogue& catalogue, std::ostream& out) {
  std::vector<BuiltEngine> engines;  // built together: text engines share one pattern catalogue
  buildOrFail("the engines", [&] {
    for (const FormatRow& row : catalogue.rows()) engines.push_back(row.makeEngine(EngineSettings()));
    return 0;
  });
  // Each rule once, in the order first met, with every format that applies it.
  std::vector<std::pair<const MxDiffNormalizationPattern*, std::string>> rules;
  for (std::size_t index = 0; index < engines.size(); ++index) {
    const MxDiffNormalizationPatternList* engineRules = cleansingRulesOf(engines[index]);
    if (!engineRules) continue;
    for (const MxDiffNormalizationPattern* rule : *engineRules) {
      auto listed = std::find_if(rules.begin(), rules.end(), [rule](const auto& entry) {
        return entry.first == rule || (!rule->getName().empty() && entry.first->getName() == rule->getName());
      });
      if (listed == rules.end()) listed = rules.insert(rules.end(), {rule, std::string()});
      listed->second += (listed->second.empty() ? "" : ", ") + catalogue.rows()[index].name;
    }
  }
  for (const auto& [rule, formats] : rules) {
    const char* builtInName = MxDiffNormalizationPatterns::nameOf(rule);
    out << (builtInName ? builtInName : withControlsEscaped(rule->getName()))
        << (builtInName ? "" : " (user)") << '\n'
        << "  pattern:     " << withControlsEscaped(rule->getPatternText()) << '\n'
        << "  replacement: "
        << withControlsEscaped(MxDiffNormalizationPattern::toUtf8(rule->getReplacementText()).get()) << '\n'
        << "  formats:     " << formats << '\n';
  }
}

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
      case CommandLine::Command::Rules:
        listRules(catalogue, console.out);
        return kAllPassed;
      case CommandLine::Command::Config:
        console.out << configurationInEffect(configuration, catalogue, first.verify);
        return kAllPassed;
      case CommandLine::Command::Verify: {
        VerifyOptions options = CommandLine::parse(arguments, optionDefaults(configuration)).verify;
        if (options.shardFromEnvironment) options.shard = autoShard(console.environment, console.err);
        return verify(arguments, options, configuration, catalogue, console);
      }
    }
  } catch (const StartupError& error) {
    console.out.flush();
    console.err << "mxdiff: " << error.what() << '\n';
    if (error.isUsageError()) console.err << "Try 'mxdiff --help' for more information.\n";
  }
  return kStartupFailed;
}

}  // namespace

int runMxdiff(const std::vector<std::string>& arguments, const FormatCatalogue& catalogue,
              const Console& console) {
  const int status = runCommand(arguments, catalogue, console);
  if (console.out.flush()) return status;
  // A stopped run keeps the status that tells by which signal.
  if (status > kStartupFailed) return status;
  if (readerGone(console)) return kReaderGone;
  const int error = console.outError ? console.outError() : 0;
  console.err << "mxdiff: cannot write to standard output"
              << (error == 0 ? std::string() : std::string(": ") + std::strerror(error)) << '\n';
  return kStartupFailed;
}

}  // namespace mxcli
