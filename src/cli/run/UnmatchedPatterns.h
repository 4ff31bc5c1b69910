#pragma once

#include <string>
#include <vector>

#include "cli/config/Configuration.h"

namespace mxcli {

class SuiteRun;

/// Throws a set-up StartupError, at the pattern's place in the configuration
/// file, for the first pattern of its tests section that matches no test of
/// `suite` (every test of the run, before sharding), suggesting the test it
/// comes nearest to matching: a mistyped pattern would otherwise leave its
/// tests verified as if it were not there. Call it only when the run covers
/// the whole suite: a run over part of it leaves out the tests of other entries.
void checkTestPatterns(const Configuration& configuration, const std::vector<std::string>& suite);

/// Throws a set-up StartupError for the first --accept-only pattern that matches
/// no master that a result of `run` could name for a test of `suite` (every
/// test of the run, before sharding): neither a master its formats compare nor
/// one an output without master would get; the nearest one is suggested.
/// Checks nothing when a format of `run` is verified by an engine that is no
/// file engine, whose masters are not known before it runs.
void checkAcceptPatterns(const std::vector<std::string>& patterns, SuiteRun& run,
                         const std::vector<std::string>& suite);

}  // namespace mxcli
