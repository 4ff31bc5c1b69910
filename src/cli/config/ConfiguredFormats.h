#pragma once

#include "cli/config/Configuration.h"
#include "cli/config/FormatCatalogue.h"

namespace mxcli {

/// The formats of a run as the configuration makes them: the rows of
/// `builtIn`, then a row per format of the user's own, whose engine is built
/// from its definition; the VMD tolerances set on every VMD engine; and the
/// user's rules added to the engines of the formats they name (withUserRules).
/// The factories refer to `configuration`, which must outlive the catalogue.
/// Throws a set-up StartupError naming the place of a rule that names a format
/// without cleansing rules.
FormatCatalogue configuredFormats(const FormatCatalogue& builtIn, const Configuration& configuration);

}  // namespace mxcli
