#pragma once

#include <chrono>
#include <optional>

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

/// Runs the self-check of every comparison script a format of `run` starts,
/// once per script, under the interpreter the engines use. Throws a set-up
/// StartupError naming the format, the interpreter and what failed (escaped
/// as on the console) for the first script whose check fails.
void checkComparisonScripts(const SuiteRun& run);

}  // namespace mxcli
