#pragma once

#include "cli/app/CommandLine.h"
#include "cli/app/MxdiffCommand.h"
#include "cli/config/FormatCatalogue.h"

namespace mxcli {

/// `mxdiff accept`: replaces the masters of a saved run's failures with the
/// actual outputs it kept, in the run folder (-C, else the current one).
/// Returns 0 when everything selected was accepted, 1 when something was
/// refused; throws a StartupError for a source that cannot be read or a
/// pattern that selects nothing.
int acceptSavedRun(const CommandLine& line, const FormatCatalogue& catalogue, const Console& console);

}  // namespace mxcli
