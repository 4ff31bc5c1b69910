#pragma once

#include <string>
#include <vector>

#include "cli/app/CommandLine.h"
#include "cli/app/MxdiffCommand.h"
#include "cli/config/Configuration.h"
#include "cli/config/FormatCatalogue.h"

namespace mxcli {

/// `mxdiff verify`: verifies the tests of `options` with the formats of
/// `catalogue`, reports on `console` and in the report files, accepts what
/// --accept asks for and returns the exit status. `arguments` is the command
/// line, as the JSON report repeats it.
int verify(const std::vector<std::string>& arguments, const VerifyOptions& options,
           const Configuration& configuration, const FormatCatalogue& catalogue, const Console& console);

}  // namespace mxcli
