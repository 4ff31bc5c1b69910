/*
 * Checks, before a run, the script time limit setting and that every comparison script the
 * selected tests need passes its own self-check. A failure becomes a set-up error that names the
 * format and the problem, counts the masters that need the script and says how to point mxdiff at
 * the scripts.
 */
#include "cli/run/ComparisonScripts.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "cli/base/StartupError.h"
#include "cli/run/SuiteRun.h"
#include "mxdiff/engines/MxDiffScriptFileEngine.h"
#include "review/ConsoleText.h"

namespace mxcli {
namespace {

/// How many masters a message names before it only counts the others.
constexpr std::size_t kMastersNamed = 3;

/// "N <format> masters need it: A, B, C and M more", naming the first few masters of `tests`.
std::string mastersInNeed(SuiteRun& run, std::size_t format, const std::vector<std::string>& tests) {
  std::string named;
  std::size_t count = 0;
  for (const std::string& test : tests) {
    for (const std::string& master : run.mastersOf(test, format)) {
      // Counting goes on past the named masters to get the total; for 5 masters this gives "5
      // <format> masters need it: a, b, c and 2 more".
      if (count < kMastersNamed) named += (count == 0 ? "" : ", ") + shownOnConsole(master);
      ++count;
    }
  }
  std::string text = std::to_string(count) + " " + run.formatName(format) +
                     (count == 1 ? " master needs it: " : " masters need it: ") + named;
  if (count > kMastersNamed) text += " and " + std::to_string(count - kMastersNamed) + " more";
  return text;
}

/// Where the scripts are looked for, and the ways out.
std::string howToPointAtTheScripts(const std::string& format) {
  std::error_code ignored;
  // If the current folder cannot be found, the ignored error leaves an empty path in the message.
  return "the comparison scripts are looked for relative to the folder mxdiff runs in, " +
         shownOnConsole(std::filesystem::current_path(ignored).string()) +
         ": start it in the folder the test driver ran in or name that folder with -C DIR, "
         "name the interpreter with --python CMD, or leave " +
         format + " out with -f";
}

}  // namespace

std::chrono::seconds scriptTimeLimit(const std::optional<std::chrono::seconds>& option) {
  if (option) return *option;
  const char* configured = std::getenv(kScriptTimeoutVariable);
  // An empty variable counts as unset. A value parseTimeLimit rejects throws instead of letting
  // the engines quietly use their default.
  if (configured && *configured && !MxDiffScriptFileEngine::parseTimeLimit(configured)) {
    throw setupError(std::string(kScriptTimeoutVariable) +
                     " must be a whole number of seconds from 1 to 999999999, not '" +
                     shownOnConsole(configured) + "'");
  }
  return MxDiffScriptFileEngine::getTimeLimit();
}

void checkComparisonScripts(SuiteRun& run, const std::vector<std::string>& tests) {
  std::set<std::string> passed;
  for (std::size_t format = 0; format < run.formatCount(); ++format) {
    const MxDiffScriptFileEngine* engine = run.scriptEngine(format);
    // Formats without a script engine, scripts that have already passed and formats with no
    // masters among the tests are skipped, so a script shared by several formats is checked only
    // once.
    if (!engine || passed.count(engine->getScriptPath()) || !run.hasMastersAmong(tests, format)) continue;
    const std::string problem = engine->checkScript();
    if (problem.empty()) {
      // Only passing scripts are recorded; the first failing script throws at once.
      passed.insert(engine->getScriptPath());
      continue;
    }
    const std::string& name = run.formatName(format);
    throw setupError("cannot verify " + name + ": " + shownOnConsole(problem) + "\nmxdiff: " +
                     mastersInNeed(run, format, tests) + "\nmxdiff: " + howToPointAtTheScripts(name));
  }
}

}  // namespace mxcli
