/*
 * Derives colour and progress from the --color mode, whether standard output is a terminal, and an
 * environment lookup. With auto, the progress line decides colour, so output that is piped or sent
 * to a dumb terminal stays uncoloured unless FORCE_COLOR is set.
 */
#include "cli/console/TerminalStyle.h"

namespace mxcli {
namespace {

/// Set and not empty, as the NO_COLOR and FORCE_COLOR conventions count them.
bool isSet(const Environment& environment, const char* name) {
  const std::optional<std::string> value = environment(name);
  return value && !value->empty();
}

}  // namespace

ConsoleStyle terminalStyle(ColourMode mode, bool outIsTerminal, const Environment& environment) {
  ConsoleStyle style;
  // An unset TERM gives nullopt, which is not "dumb", so a terminal without TERM still gets the
  // progress line.
  style.progress = outIsTerminal && environment("TERM") != std::optional<std::string>("dumb");
  switch (mode) {
    case ColourMode::Always:
      style.colour = true;
      break;
    case ColourMode::Never:
      style.colour = false;
      break;
    case ColourMode::Auto:
      style.colour = !isSet(environment, "NO_COLOR") && (isSet(environment, "FORCE_COLOR") || style.progress);
      break;
  }
  return style;
}

}  // namespace mxcli
