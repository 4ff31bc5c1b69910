// The mxdiff command: verifies the outputs of a report test suite against
// their masters with the formats of this build.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "cli/FormatCatalogue.h"
#include "cli/MxdiffCommand.h"

namespace {

std::size_t terminalWidth() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  mxcli::Console console{std::cout, std::cerr};
  console.outIsTerminal = isatty(STDOUT_FILENO) != 0;
  console.noColor = std::getenv("NO_COLOR") != nullptr;
  console.width = console.outIsTerminal ? terminalWidth() : 80;
  try {
    return mxcli::runMxdiff(arguments, mxcli::FormatCatalogue::standard(), console);
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << "mxdiff: " << error.what() << '\n';
    return mxcli::kStartupFailed;
  }
}
