#pragma once

#include <string>

#include "cli/app/CommandLine.h"
#include "cli/config/Configuration.h"
#include "cli/config/FormatCatalogue.h"

namespace mxcli {

/// What `mxdiff config` prints: the configuration in effect, after a comment
/// naming the file it was read from.
std::string configurationInEffect(const Configuration& configuration, const FormatCatalogue& catalogue,
                                  const VerifyOptions& options);

}  // namespace mxcli
