#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace mxcli {

class SuiteRun;

/// The environment variable from which the script engines take the time limit
/// of each script run, in seconds.
constexpr const char* kScriptTimeoutVariable = "MXDIFF_SCRIPT_TIMEOUT";

/// The time limit of each script run: `option` (--script-timeout) when given,
/// else MXDIFF_SCRIPT_TIMEOUT, else the engines' default. Throws a set-up
/// StartupError for a MXDIFF_SCRIPT_TIMEOUT that is set but not a time limit
/// the engines accept, which they would replace by their default.
std::chrono::seconds scriptTimeLimit(const std::optional<std::chrono::seconds>& option);

/// Runs the self-check of every comparison script that a format of `run`
/// starts for a master of `tests`, once per script, under the interpreter the
/// engines use; a format without masters among them needs no script. Throws a
/// set-up StartupError for the first script whose check fails, naming the
/// format, the interpreter and what failed (escaped as on the console), the
/// masters that need the script, and where the scripts are looked for.
void checkComparisonScripts(SuiteRun& run, const std::vector<std::string>& tests);

}  // namespace mxcli
