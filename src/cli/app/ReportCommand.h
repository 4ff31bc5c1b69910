#pragma once

#include <ostream>

#include "cli/app/CommandLine.h"

namespace mxcli {

/// `mxdiff report`: renders the HTML report of the JSON results named by
/// `options`, says where on `out` and returns the exit status.
int renderReport(const ReportOptions& options, std::ostream& out);

}  // namespace mxcli
