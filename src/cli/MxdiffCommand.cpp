/*
 * Runs the mxdiff command: runMxdiff parses the arguments and dispatches to help, version, the
 * format listing or a verify run, turning a StartupError into a message and the startup-failure
 * status. verify selects formats, moves into the working folder, discovers and shards tests,
 * checks that the report files can be written and sets the Python variable. It then builds a
 * SuiteRun and verifies the tests either in a direct loop or through a WorkerPool. Each finished
 * outcome feeds the summary replay, the console reporter, the JUnit report and the acceptor. The
 * JUnit file is written and masters are accepted only after every test.
 */
#include "cli/MxdiffCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "cli/AtomicFile.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleReporter.h"
#include "cli/HelpText.h"
#include "cli/JUnitReport.h"
#include "cli/MasterAcceptor.h"
#include "cli/OutputPath.h"
#include "cli/PythonCommand.h"
#include "cli/ResultReplay.h"
#include "cli/StartupError.h"
#include "cli/SuiteRun.h"
#include "cli/TestDiscovery.h"
#include "cli/WorkerPool.h"
#include "mxdiff/logs/MxDiffFileLog.h"
#include "mxdiff/logs/MxDiffLogNormalized.h"
#include "mxdiff/platform/KELThrowable.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

StartupError setupError(const std::string& message) {
  return StartupError(StartupError::Cause::Setup, message);
}

/// Puts the working directory back when the run ends.
class WorkingDirectoryGuard {
 public:
  // Saves the folder at construction; the throwing form of fs::current_path fails with
  // filesystem_error if the folder cannot be read.
  WorkingDirectoryGuard() : m_saved(fs::current_path()) {}
  ~WorkingDirectoryGuard() {
    std::error_code ignored;
    // A destructor must not throw, so a failure to go back is ignored.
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
  // m_name is kept as a pointer, so the name it points to must outlive the guard.
  EnvironmentGuard(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_saved = old;
    // Overwrites any existing value; setenv and unsetenv are POSIX calls.
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentGuard() {
    // Puts the old value back, or removes the variable when it was not set before.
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
  // Every unknown name is collected before throwing, so one message lists them all.
  std::vector<std::string> unknown;
  for (const std::string& name : names) {
    if (!catalogue.find(name)) unknown.push_back("'" + name + "'");
  }
  if (!unknown.empty()) {
    std::string list;
    for (const std::string& name : unknown) list += (list.empty() ? "" : ", ") + name;
    throw StartupError(
        StartupError::Cause::Usage,
        std::string(unknown.size() == 1 ? "unknown format " : "unknown formats ") + list +
            "; valid formats: " +
            (catalogue.rows().empty() ? std::string("none in this build") : catalogue.nameList()));
  }
  std::vector<const FormatRow*> selected;
  // Walking the catalogue gives table order whatever order -f used, and a name given twice selects
  // its row once. The pointers stay valid as long as the catalogue lives.
  for (const FormatRow& row : catalogue.rows()) {
    if (names.empty() || std::find(names.begin(), names.end(), row.name) != names.end())
      selected.push_back(&row);
  }
  return selected;
}

void checkWritable(const char* option, const std::string& path) {
  // An empty path means the option was not given.
  if (path.empty()) return;
  const std::string reason = whyNotWritable(path);
  if (!reason.empty())
    throw setupError(std::string("cannot write the ") + option + " file '" + path + "': " + reason);
}

std::string pythonCommand(const VerifyOptions& options) {
  // The option wins over the environment variable, which wins over the default found on PATH.
  if (options.python) return *options.python;
  if (const char* configured = std::getenv(kPythonVariable)) return configured;
  return defaultPythonCommand(std::getenv("PATH"));
}

/// Runs `build`, turning an error of the library into a set-up error.
template <class Build>
auto buildOrFail(const char* what, Build build) {
  // The return type follows build, so a lambda's result, whether an object or a dummy 0, is passed
  // through.
  try {
    return build();
  } catch (const KELThrowable& error) {
    throw setupError(std::string("cannot build ") + what + ": " + error.getMessage());
  } catch (const std::exception& error) {
    throw setupError(std::string("cannot build ") + what + ": " + error.what());
  }
}

int verify(const VerifyOptions& options, const FormatCatalogue& catalogue, const Console& console) {
  // Formats are checked first, so a usage error is reported before the folder changes.
  const std::vector<const FormatRow*> formats = selectFormats(options.formats, catalogue);
  WorkingDirectoryGuard workingDirectory;
  if (!options.workingDirectory.empty()) {
    std::error_code error;
    fs::current_path(options.workingDirectory, error);
    if (error)
      throw setupError("cannot run in folder '" + options.workingDirectory + "': " + error.message());
  }
  // Discovery runs after the folder change, so relative test paths resolve against the new folder.
  const std::vector<std::string> suite = discoverTests(options.tests, options.testGlob);
  const std::vector<std::string> tests = options.shard.select(suite);
  checkWritable("--summary", options.summaryPath);
  checkWritable("--junit", options.junitPath);
  // The variable stays set for the whole run and is restored whenever verify returns, by any path.
  const EnvironmentGuard python(kPythonVariable, pythonCommand(options));
  // Without formats there is nothing to hand out.
  const std::size_t workers = formats.empty() ? 1 : std::min(options.jobs, tests.size());

  // Declared before the run: they outlive it.
  std::unique_ptr<MxDiffListener> summary;     // hears every result, in test order
  std::unique_ptr<MxDiffListener> normalized;  // writes files per output, in the process that compares
  // The engines are built only after every check above, so a bad path or option fails before any
  // engine exists.
  auto run = buildOrFail("the engines", [&] {
    return std::make_unique<SuiteRun>(formats, options.engineSettings, ConsoleReporter::kExcerptWidth);
  });
  buildOrFail("the logs", [&] {
    if (!options.summaryPath.empty()) summary = std::make_unique<MxDiffFileLog>(options.summaryPath.c_str());
    if (options.writeNormalized) normalized = std::make_unique<MxDiffLogNormalized>();
    return 0;
  });
  if (normalized) run->addListener(normalized.get());
  // New outputs are sought across the whole discovered suite, not only this shard's tests.
  if (options.newOutputs != NewOutputPolicy::Ignore) run->reportNewOutputs(suite);
  // Workers compare elsewhere: their results reach the summary as they are handed on, in test order.
  const bool summaryReplays = summary && workers > 1;
  // With one worker the summary listens directly; with more it is fed by replay inside finished.
  if (summary && !summaryReplays) run->addListener(summary.get());

  ConsoleStyle style;
  // Colour only on a terminal and only when noColor is unset; progress only on a terminal.
  style.colour = console.outIsTerminal && !console.noColor;
  style.progress = console.outIsTerminal;
  style.width = console.width;
  // Aligns the format column to the longest selected name.
  for (const FormatRow* format : formats)
    style.formatWidth = std::max(style.formatWidth, format->name.size());
  ConsoleReporter reporter(console.out, console.err, style, options.newOutputs);
  JUnitReport junit(options.newOutputs);
  MasterAcceptor acceptor;
  // The reporter gets a 1-based test number.
  const auto waiting = [&](std::size_t index) { reporter.startTest(index + 1, tests.size(), tests[index]); };
  // Replays into the summary first, then reports to the console, then to the JUnit report and the
  // acceptor, each only when its option is set.
  const auto finished = [&](const TestOutcome& outcome) {
    if (summaryReplays) {
      for (const ResultRecord& result : outcome.results) replayResult(result, *summary);
    }
    reporter.reportTest(outcome);
    if (!options.junitPath.empty()) junit.add(outcome);
    if (options.accept) acceptor.add(outcome);
  };
  // workers is min(jobs, tests): 8 jobs over 3 tests give 3 workers. An empty shard gives 0, so
  // the direct loop runs and does nothing, and a single test also runs in the loop.
  if (workers > 1) {
    WorkerPool(*run, tests).verifyAll(workers, waiting, finished);
  } else {
    for (std::size_t index = 0; index < tests.size(); ++index) {
      waiting(index);
      finished(run->verifyTest(tests[index]));
    }
  }

  // Only failures decide this status; the warnings below leave it as it is.
  int status = reporter.failed() > 0 ? kSomeFailed : kAllPassed;
  if (tests.empty()) {
    // Discovery finds a test at least: only a shard can be empty.
    console.err << "mxdiff: warning: shard " << options.shard.index << '/' << options.shard.count
                << " holds no test: the suite has fewer than " << options.shard.index << " tests\n";
  } else if (reporter.passed() + reporter.failed() == 0) {
    // Tests ran but no master was compared, so nothing passed or failed.
    console.err << "mxdiff: warning: no masters found for the selected formats\n";
  }
  if (!options.junitPath.empty()) {
    try {
      // A failed JUnit write turns the status into a startup failure, but the run still goes on to
      // accept masters and finish the reporter.
      writeFileAtomically(options.junitPath, junit.document());
    } catch (const std::system_error& error) {
      console.err << "mxdiff: " << error.what() << '\n';
      status = kStartupFailed;
    }
  }
  // Accepting comes after the report is written, so the report shows the failures as they were
  // found.
  if (options.accept) acceptor.acceptAll(console.out, console.err);
  reporter.finish();
  return status;
}

int listFormats(const FormatCatalogue& catalogue, std::ostream& out) {
  const EngineSettings defaults;
  std::vector<BuiltEngine> engines;  // built together: text engines share one pattern catalogue
  // Every engine is built before any line is printed, so a build error leaves no partial table.
  buildOrFail("the engines", [&] {
    for (const FormatRow& row : catalogue.rows()) engines.push_back(row.makeEngine(defaults));
    return 0;
  });
  const std::string headers[] = {"FORMAT", "ENGINE", "OUTPUT FOLDER TYPE"};
  // Each column is as wide as its header or its widest entry, plus two spaces: names csv and xlsx
  // under FORMAT give width 6, so csv is followed by 5 spaces.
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
  // engines[index] matches catalogue.rows()[index], because the engines were pushed in row order.
  for (std::size_t index = 0; index < engines.size(); ++index) {
    const FormatRow& row = catalogue.rows()[index];
    line(row.name, row.engineClass, engines[index].outputDirectoryTypeName);
  }
  return kAllPassed;
}

}  // namespace

int runMxdiff(const std::vector<std::string>& arguments, const FormatCatalogue& catalogue,
              const Console& console) {
  // Only StartupError is handled here; any other exception reaches the caller.
  try {
    const CommandLine line = CommandLine::parse(arguments);
    switch (line.command) {
      case CommandLine::Command::Help:
        console.out << helpText();
        return kAllPassed;
      case CommandLine::Command::Version:
        console.out << versionText();
        return kAllPassed;
      case CommandLine::Command::Formats:
        return listFormats(catalogue, console.out);
      case CommandLine::Command::Verify:
        return verify(line.verify, catalogue, console);
    }
  } catch (const StartupError& error) {
    // Whatever was already written to out is flushed first, so the error follows it.
    console.out.flush();
    console.err << "mxdiff: " << error.what() << '\n';
    if (error.isUsageError()) console.err << "Try 'mxdiff --help' for more information.\n";
  }
  // Reached after a startup error.
  return kStartupFailed;
}

}  // namespace mxcli
