#pragma once

#include <string>
#include <vector>

#include "cli/FormatCatalogue.h"

/// What one in-process run of the mxdiff command printed and returned.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

/// How the run's console looks to the command.
struct CliTerminal {
  bool isTerminal = false;
  bool noColor = false;
  std::size_t width = 80;
};

/// Runs the command with `arguments` (after the program name) and `catalogue`.
CliRun runCli(const std::vector<std::string>& arguments, const mxcli::FormatCatalogue& catalogue,
              CliTerminal terminal = {});

/// The lines of `text`, without their line ends.
std::vector<std::string> linesOf(const std::string& text);
