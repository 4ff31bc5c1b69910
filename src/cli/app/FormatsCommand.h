#pragma once

#include <ostream>

#include "cli/config/FormatCatalogue.h"

namespace mxcli {

/// `mxdiff formats`: writes to `out` the formats of `catalogue` with their
/// engines and output folder types; returns the exit status.
int listFormats(const FormatCatalogue& catalogue, std::ostream& out);

}  // namespace mxcli
