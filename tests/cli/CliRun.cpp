#include "CliRun.h"

#include <sstream>

#include "cli/MxdiffCommand.h"

CliRun runCli(const std::vector<std::string>& arguments, const mxcli::FormatCatalogue& catalogue,
              CliTerminal terminal) {
  std::ostringstream out;
  std::ostringstream err;
  mxcli::Console console{out, err};
  console.outIsTerminal = terminal.isTerminal;
  console.noColor = terminal.noColor;
  console.width = terminal.width;
  CliRun run;
  run.status = mxcli::runMxdiff(arguments, catalogue, console);
  run.out = out.str();
  run.err = err.str();
  return run;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
