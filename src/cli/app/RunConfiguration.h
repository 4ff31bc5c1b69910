#pragma once

#include <string>

#include "cli/app/CommandLine.h"
#include "cli/config/Configuration.h"
#include "cli/config/FormatCatalogue.h"

namespace mxcli {

/// `path` of the command line as the run reads it: relative to the -C folder,
/// as `git -C` and `make -C` read theirs.
std::string inRunFolder(const VerifyOptions& options, const std::string& path);

/// The configuration of the run: the file --config names, which must exist,
/// else the configuration file of the run folder when there is one.
Configuration loadConfiguration(const VerifyOptions& options, const FormatCatalogue& catalogue);

/// The options the configuration gives before the command line is read.
VerifyOptions optionDefaults(const Configuration& configuration);

/// The Python command of the run's comparison scripts: --python, else
/// MXDIFF_PYTHON, else the first Python found on PATH.
std::string pythonCommand(const VerifyOptions& options);

}  // namespace mxcli
