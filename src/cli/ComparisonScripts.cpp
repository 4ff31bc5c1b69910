/*
 * Works out the time limit for script runs from the command-line option, then the environment,
 * then the engine default. Before a run, it self-checks each distinct comparison script once.
 */
#include "cli/ComparisonScripts.h"

#include <cstdlib>
#include <set>
#include <string>

#include "cli/ConsoleText.h"
#include "cli/StartupError.h"
#include "cli/SuiteRun.h"
#include "mxdiff/engines/MxDiffScriptFileEngine.h"

namespace mxcli {

std::chrono::seconds scriptTimeLimit(const std::optional<std::chrono::seconds>& option) {
  if (option) return *option;
  const char* configured = std::getenv(kScriptTimeoutVariable);
  // An empty variable counts as unset. A valid value is not returned here; the result comes from
  // getTimeLimit.
  if (configured && *configured && !MxDiffScriptFileEngine::parseTimeLimit(configured)) {
    throw StartupError(StartupError::Cause::Setup,
                       std::string(kScriptTimeoutVariable) +
                           " must be a whole number of seconds from 1 to 999999999, not '" +
                           shownOnConsole(configured) + "'");
  }
  return MxDiffScriptFileEngine::getTimeLimit();
}

void checkComparisonScripts(const SuiteRun& run) {
  std::set<std::string> checked;
  for (std::size_t format = 0; format < run.formatCount(); ++format) {
    const auto* engine = dynamic_cast<const MxDiffScriptFileEngine*>(&run.engine(format));
    // Engines that do not run scripts are skipped. insert reports false for a script path already
    // checked, so formats that share a script check it once.
    if (!engine || !checked.insert(engine->getScriptPath()).second) continue;
    const std::string problem = engine->checkScript();
    // An empty string from checkScript means the check passed.
    if (!problem.empty()) {
      throw StartupError(StartupError::Cause::Setup,
                         "cannot verify " + run.formatName(format) + ": " + shownOnConsole(problem));
    }
  }
}

}  // namespace mxcli
