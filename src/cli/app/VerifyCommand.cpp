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
#include "review/RunVerdict.h"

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

/// Enters the -C folder, if any: the run reads every relative path from there.
void enterRunFolder(const VerifyOptions& options) {
  if (options.workingDirectory.empty()) return;
  std::error_code error;
  fs::current_path(options.workingDirectory, error);
  if (error) throw setupError("cannot run in folder '" + options.workingDirectory + "': " + error.message());
}

/// The tests of a run and the formats it verifies them in.
struct RunPlan {
  std::vector<std::string> suite;  ///< every test of the command line, before sharding
  std::vector<std::string> tests;  ///< those this run verifies
  RunSelection selection;
  std::vector<const FormatRow*> formats;
  std::vector<std::string> formatNames;
};

RunPlan planRun(const VerifyOptions& options, const Configuration& configuration,
                const FormatCatalogue& catalogue) {
  RunPlan plan;
  plan.suite = discoverTests(options.tests, options.testGlob);
  // A run over part of the suite leaves out the tests of other entries.
  if (!configuration.tests.empty() && !namesPartOfASuite(options.tests, options.testGlob))
    checkTestPatterns(configuration, plan.suite);
  plan.tests = options.shard.select(plan.suite);
  // --accept-only patterns are checked against the masters of every shard, in every format they need.
  plan.selection = RunSelection::select(options.formats, configuration, catalogue,
                                        options.acceptOnly.empty() ? plan.tests : plan.suite);
  plan.formats = selectFormats(plan.selection.formats, catalogue);
  for (const FormatRow* format : plan.formats) plan.formatNames.push_back(format->name);
  return plan;
}

/// What compares a run, and what it keeps beside the results.
struct RunEngines {
  /// Declared before the run: it outlives it. Writes files per output, in the process that compares.
  std::unique_ptr<MxDiffLogNormalized> normalized;
  std::unique_ptr<SuiteRun> run;
  std::unique_ptr<UnreadMasterFinder> unreadMasters;  ///< null when --unread-masters ignores them
};

/// Builds the engines of `plan` and checks what they are about to read.
RunEngines buildEngines(const VerifyOptions& options, const FormatCatalogue& catalogue, const RunPlan& plan) {
  RunEngines engines;
  engines.run = buildOrFail("the engines", [&] {
    return std::make_unique<SuiteRun>(plan.formats, options.engineSettings, ConsoleReporter::kExcerptWidth,
                                      wantsRuleMatches(options));
  });
  SuiteRun& run = *engines.run;
  run.selectPerTest(plan.selection.perTest);
  if (options.newOutputs != NewOutputPolicy::Ignore) run.reportNewOutputs(plan.suite);
  checkOutputRoot(run, plan.tests);
  checkComparisonScripts(run, plan.tests);
  checkAcceptPatterns(options.acceptOnly, run, plan.suite);
  if (options.unreadMasters != UnreadMasterPolicy::Ignore) {
    engines.unreadMasters = buildOrFail("the engines", [&] {
      return std::make_unique<UnreadMasterFinder>(catalogue, run, options.engineSettings);
    });
  }
  buildOrFail("the logs", [&] {
    if (options.writeNormalized) engines.normalized = std::make_unique<MxDiffLogNormalized>();
    return 0;
  });
  return engines;
}

ConsoleStyle consoleStyle(const VerifyOptions& options, const Console& console, const RunPlan& plan) {
  ConsoleStyle style = terminalStyle(options.colour, console.outIsTerminal, console.environment);
  style.quiet = options.quiet;
  style.width = console.width;
  for (const FormatRow* format : plan.formats)
    style.formatWidth = std::max(style.formatWidth, format->name.size());
  return style;
}

/// Where each result of a run goes as it comes.
struct RunListeners {
  RunReports& reports;
  ConsoleReporter& reporter;
  RunVerdict& verdict;
  MasterAcceptor* acceptor;  ///< null without --accept
};

/// Verifies the tests of `plan` in `workers` processes, the command's own
/// when one, and hands each result to `listeners` in test order.
void verifyTests(const RunPlan& plan, SuiteRun& run, std::size_t workers, const RunListeners& listeners,
                 const Console& console) {
  const std::vector<std::string>& tests = plan.tests;
  const auto waiting = [&](std::size_t index) {
    listeners.reporter.startTest(index + 1, tests.size(), tests[index]);
  };
  const auto finished = [&](const TestOutcome& outcome) {
    listeners.reports.add(outcome);
    listeners.verdict.add(outcome);
    listeners.reporter.reportTest(outcome);
    if (listeners.acceptor) listeners.acceptor->add(outcome);
    listeners.reports.checkSummary(console.err);
    return static_cast<bool>(console.out);  // nobody would see the rest
  };
  const auto notReached = [&](std::size_t index) {
    listeners.reports.addNotVerified(tests[index], plan.formatNames, "not verified: " + whyStopped(console));
    listeners.verdict.addNotRun(plan.formatNames);
  };
  if (workers > 1) {
    const auto shortage = [&](const std::string& message) {
      console.out.flush();
      console.err << "mxdiff: warning: " << message << '\n';
    };
    WorkerPool(run, tests).verifyAll(workers, waiting, finished, notReached, shortage);
  } else {
    bool goOn = true;
    for (std::size_t index = 0; index < tests.size(); ++index) {
      goOn = goOn && KELStopRequest::signal() == 0;
      if (!goOn) {
        notReached(index);
        continue;
      }
      waiting(index);
      goOn = finished(run.verifyTest(tests[index]));
    }
  }
}

/// Reports the masters in the folders of the run's tests that no format of the run read.
void reportUnreadMasters(UnreadMasterFinder& finder, const VerifyOptions& options, const RunPlan& plan,
                         const RunListeners& listeners) {
  const UnreadMasters unread =
      finder.find(plan.suite, plan.tests, options.testGlob,
                  {plan.formatNames, plan.selection.perTest, !options.formats.empty()});
  listeners.verdict.addUnreadMasters(unread.masters.size());
  listeners.reporter.reportUnread(unread);
  listeners.reports.addUnread(unread, options.unreadMasters);
}

/// Warns of a run that verified less than it was asked to: stopped, an empty
/// shard, or no master of the selected formats.
void warnOfMissingResults(std::size_t notVerified, bool nothingCompared, const VerifyOptions& options,
                          const RunPlan& plan, const Console& console) {
  if (notVerified > 0) {
    if (!readerGone(console))
      console.err << "mxdiff: " << whyStopped(console) << ": " << notVerified << " of " << plan.tests.size()
                  << " tests not verified\n";
  } else if (plan.tests.empty()) {
    // Discovery finds a test at least: only a shard can be empty.
    console.err << "mxdiff: warning: shard " << options.shard.index << '/' << options.shard.count
                << " holds no test: the suite has fewer than " << options.shard.index << " tests\n";
  } else if (nothingCompared) {
    console.err << "mxdiff: warning: no masters found for the selected formats\n";
  }
}

/// Accepts the run's failures, unless the run was stopped or nobody reads what it says.
void acceptFailures(MasterAcceptor& acceptor, int stopSignal, const Console& console) {
  if (stopSignal == 0 && console.out) {
    acceptor.acceptAll(console.out, console.err);
  } else if (!readerGone(console)) {
    console.err << "mxdiff: nothing accepted: the run was stopped\n";
  }
}

}  // namespace

int verify(const std::vector<std::string>& arguments, const VerifyOptions& options,
           const Configuration& configuration, const FormatCatalogue& catalogue, const Console& console) {
  selectFormats(options.formats, catalogue);  // -f is checked before anything else
  WorkingDirectoryGuard workingDirectory;
  enterRunFolder(options);
  const RunPlan plan = planRun(options, configuration, catalogue);
  RunReports::Targets reportTargets =
      RunReports::check(options.summaryPath, options.junitPath, options.jsonPath, options.reportPath);
  const EnvironmentGuard python(kPythonVariable, pythonCommand(options));
  const EnvironmentGuard scriptTimeout(kScriptTimeoutVariable,
                                       std::to_string(scriptTimeLimit(options.scriptTimeout).count()));
  // Without formats there is nothing to hand out.
  const std::size_t workers = plan.formats.empty() ? 1 : std::min(options.jobs, plan.tests.size());
  const RunEngines engines = buildEngines(options, catalogue, plan);
  SuiteRun& run = *engines.run;
  const auto reports = std::make_unique<RunReports>(
      std::move(reportTargets), options.newOutputs,
      describeRun(arguments, options, plan.formatNames, workingDirectory.saved()));
  reports->keepPendingOutputs(options.pendingLimit.value_or(PendingOutputs::kDefaultLimit));
  // A normalized text that could not be written is an error of its test and format.
  if (MxDiffLogNormalized* normalized = engines.normalized.get())
    run.addListener(normalized, [normalized] { return normalized->takeFailures(); });
  // Workers compare elsewhere: their results reach the summary as they are handed on, in test order.
  // Masters left out are dropped after the engines report them: then the summary hears the results as kept.
  if (workers == 1 && !plan.selection.perTest.ignoresMaster) reports->listenTo(run);

  RunVerdict verdict({options.newOutputs, options.unreadMasters});
  ConsoleReporter reporter(console.out, console.err, consoleStyle(options, console, plan), verdict);
  MasterAcceptor acceptor(options.acceptOnly, options.dryRun);
  const StopSignals stopSignals;
  verifyTests(plan, run, workers, {*reports, reporter, verdict, options.accept ? &acceptor : nullptr},
              console);

  const int stopSignal = KELStopRequest::signal();
  const bool nothingCompared = verdict.countedNothing();
  const std::size_t notVerified = verdict.testsNotRun();
  // A stopped run did not read every master it meant to.
  if (engines.unreadMasters && notVerified == 0 && stopSignal == 0)
    reportUnreadMasters(*engines.unreadMasters, options, plan, {*reports, reporter, verdict, nullptr});
  int status = verdict.failed() ? kSomeFailed : kAllPassed;
  warnOfMissingResults(notVerified, nothingCompared, options, plan, console);
  if (!reports->finish(console.err)) status = kStartupFailed;
  if (options.accept) acceptFailures(acceptor, stopSignal, console);
  reporter.finish();
  return stopSignal != 0 ? 128 + stopSignal : status;
}

}  // namespace mxcli
