/*
 * Checks at set-up that every test pattern of the configuration matches a test of the suite and
 * every --accept-only pattern matches a master. The first pattern that matches nothing throws a
 * set-up error, which names the nearest candidate when one is found.
 */
#include "cli/run/UnmatchedPatterns.h"

#include <algorithm>
#include <optional>

#include "cli/base/NearestName.h"
#include "cli/base/StartupError.h"
#include "cli/run/SuiteRun.h"
#include "mxdiff/platform/MxGlob.h"
#include "review/ConsoleText.h"

namespace mxcli {
namespace {

bool matchesAny(const std::string& pattern, const std::vector<std::string>& paths) {
  return std::any_of(paths.begin(), paths.end(),
                     [&pattern](const std::string& path) { return MxGlob::matches(pattern, path); });
}

/// "pattern 'P' matches no WHAT (nearest: N)".
std::string noMatch(const std::string& pattern, const std::string& what,
                    const std::vector<std::string>& paths) {
  const std::optional<std::string> nearest = nearestMatch(pattern, paths);
  // The nearest part appears only when nearestMatch returns a name.
  return "pattern '" + shownOnConsole(pattern) + "' matches no " + what +
         (nearest ? " (nearest: " + *nearest + ")" : std::string());
}

}  // namespace

void checkTestPatterns(const Configuration& configuration, const std::vector<std::string>& suite) {
  for (const TestSetting& setting : configuration.tests) {
    // Matching uses the raw paths; only the message shows their console form.
    if (matchesAny(setting.pattern, suite)) continue;
    std::vector<std::string> shown;
    shown.reserve(suite.size());
    for (const std::string& test : suite) shown.push_back(shownOnConsole(test));
    throw setupError(setting.place.describe(noMatch(setting.pattern, "test", shown)));
  }
}

void checkAcceptPatterns(const std::vector<std::string>& patterns, SuiteRun& run,
                         const std::vector<std::string>& suite) {
  if (patterns.empty()) return;
  // The masters of an engine that lays out no files are known only to the engine, as it verifies.
  for (std::size_t format = 0; format < run.formatCount(); ++format) {
    // A single format without a file engine skips the whole check.
    if (!run.fileEngine(format)) return;
  }
  // As the patterns select them: by their paths as printed.
  std::vector<std::string> masters;
  for (const std::string& test : suite) {
    for (std::size_t format = 0; format < run.formatCount(); ++format) {
      // Patterns can select both the masters that exist and those that accepting new outputs would
      // create.
      for (const std::string& master : run.mastersOf(test, format)) masters.push_back(shownOnConsole(master));
      for (const std::string& master : run.newMastersOf(test, format))
        masters.push_back(shownOnConsole(master));
    }
  }
  for (const std::string& pattern : patterns) {
    // Each pattern is tried against the masters of every format for the whole suite.
    if (!matchesAny(pattern, masters))
      throw setupError("--accept-only " + noMatch(pattern, "master", masters));
  }
}

}  // namespace mxcli
