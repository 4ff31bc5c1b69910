#include "cli/app/VerifyCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "cli/accept/MasterAcceptor.h"
#include "cli/app/EngineBuild.h"
#include "cli/app/RunConfiguration.h"
#include "cli/app/StopSignals.h"
#include "cli/base/StartupError.h"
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
#include "mxdiff/logs/MxDiffLogNormalized.h"
#include "mxdiff/platform/KELStopRequest.h"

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

/// Why a run stopped before its end: a signal, or a console that cannot be written.
std::string whyStopped(const Console& console) {
  if (const int signal = KELStopRequest::signal())
    return "the run was stopped by " + StopSignals::describe(signal);
  if (!console.out) return "the run was stopped: standard output cannot be written";
  return "the run was stopped";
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
          CommandLine::acceptCommand(commandLine, runFolder.string())};
}

}  // namespace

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

}  // namespace mxcli
