#pragma once

#include <string>
#include <vector>

namespace mxcli {

class SuiteRun;

/// The folder below which the file engines look for the outputs of a run,
/// relative to the folder the run starts in.
constexpr const char* kOutputRoot = "../webcontent/bi";

/// Throws a set-up StartupError naming the folder looked for and the folder
/// mxdiff runs in when kOutputRoot does not exist (or is no folder) although
/// the run expects outputs in it: a format of `run` that reads its outputs
/// there has masters among `tests`. A run started in the wrong folder would
/// otherwise report every actual output missing. A run without such masters
/// compares nothing, and says so.
void checkOutputRoot(SuiteRun& run, const std::vector<std::string>& tests);

}  // namespace mxcli
