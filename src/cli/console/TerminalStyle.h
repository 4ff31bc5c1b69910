#pragma once

#include "cli/base/Environment.h"
#include "cli/console/ColourMode.h"
#include "cli/console/ConsoleReporter.h"

namespace mxcli {

/// Colour and progress line of the console for `mode`. The progress line is
/// shown on a terminal unless TERM is "dumb". Colour: always or never as
/// asked; with auto, never when NO_COLOR is set and not empty, else always
/// when FORCE_COLOR is set and not empty, else as the progress line. The
/// widths are left at their defaults.
ConsoleStyle terminalStyle(ColourMode mode, bool outIsTerminal, const Environment& environment);

}  // namespace mxcli
