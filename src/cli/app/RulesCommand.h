#pragma once

#include <ostream>

#include "cli/config/FormatCatalogue.h"

namespace mxcli {

/// `mxdiff rules`: lists every cleansing rule, the built-in ones and the configuration's, each once
/// with its pattern, its replacement and the formats that apply it.
void listRules(const FormatCatalogue& catalogue, std::ostream& out);

}  // namespace mxcli
