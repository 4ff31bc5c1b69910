#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "cli/FormatCatalogue.h"

namespace mxcli {

/// Where the command writes, and what it knows of the terminal.
struct Console {
  std::ostream& out;
  std::ostream& err;
  bool outIsTerminal = false;  ///< standard output is a terminal: colour and progress line
  bool noColor = false;        ///< NO_COLOR is set: never colour
  std::size_t width = 80;      ///< terminal columns
};

/// Exit statuses of the command.
enum ExitStatus { kAllPassed = 0, kSomeFailed = 1, kStartupFailed = 2 };

/// Runs the mxdiff command on `arguments` (without the program name) with the
/// formats of `catalogue` and returns its exit status. The working directory,
/// MXDIFF_PYTHON and MXDIFF_SCRIPT_TIMEOUT are set for the run and restored
/// afterwards.
int runMxdiff(const std::vector<std::string>& arguments, const FormatCatalogue& catalogue,
              const Console& console);

}  // namespace mxcli
