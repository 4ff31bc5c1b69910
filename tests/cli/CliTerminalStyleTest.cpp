// When the console shows colour and a progress line: --color against the
// terminal, TERM=dumb, NO_COLOR and FORCE_COLOR.
#include <gtest/gtest.h>

#include <map>

#include "cli/console/TerminalStyle.h"

using mxcli::ColourMode;

namespace {

// Each row fixes the --color mode, whether output goes to a terminal and the environment. Colour
// and the progress line are decided apart: NO_COLOR turns off only colour, a pipe or TERM=dumb
// turns off only the progress line whatever FORCE_COLOR says, and Always or Never override both
// variables for colour alone.
TEST(CliTerminalStyle, ColourAndProgressLine) {
  const struct {
    const char* name;
    ColourMode mode;
    bool terminal;
    std::map<std::string, std::string> environment;
    bool colour;
    bool progress;
  } rows[] = {
      {"auto on a terminal", ColourMode::Auto, true, {{"TERM", "xterm-256color"}}, true, true},
      {"auto on a terminal without TERM", ColourMode::Auto, true, {}, true, true},
      {"auto in a pipe", ColourMode::Auto, false, {{"TERM", "xterm"}}, false, false},
      {"auto on a dumb terminal", ColourMode::Auto, true, {{"TERM", "dumb"}}, false, false},
      {"NO_COLOR", ColourMode::Auto, true, {{"NO_COLOR", "1"}}, false, true},
      {"NO_COLOR empty counts as unset", ColourMode::Auto, true, {{"NO_COLOR", ""}}, true, true},
      {"FORCE_COLOR in a pipe", ColourMode::Auto, false, {{"FORCE_COLOR", "1"}}, true, false},
      {"FORCE_COLOR on a dumb terminal",
       ColourMode::Auto,
       true,
       {{"FORCE_COLOR", "1"}, {"TERM", "dumb"}},
       true,
       false},
      {"FORCE_COLOR empty counts as unset", ColourMode::Auto, false, {{"FORCE_COLOR", ""}}, false, false},
      {"NO_COLOR beats FORCE_COLOR",
       ColourMode::Auto,
       true,
       {{"FORCE_COLOR", "1"}, {"NO_COLOR", "1"}},
       false,
       true},
      {"always in a pipe", ColourMode::Always, false, {}, true, false},
      {"always beats NO_COLOR", ColourMode::Always, true, {{"NO_COLOR", "1"}}, true, true},
      {"never on a terminal", ColourMode::Never, true, {}, false, true},
      {"never beats FORCE_COLOR", ColourMode::Never, false, {{"FORCE_COLOR", "1"}}, false, false},
  };
  for (const auto& row : rows) {
    // All rows share one test, so the row's name is attached to any failing expectation.
    SCOPED_TRACE(row.name);
    const std::map<std::string, std::string>& variables = row.environment;
    const mxcli::ConsoleStyle style =
        mxcli::terminalStyle(row.mode, row.terminal, [&variables](const std::string& name) {
          const auto found = variables.find(name);
          // A variable missing from the row's map reads as nullopt, while one present with an
          // empty value arrives as an empty string; the "empty counts as unset" rows check that
          // terminalStyle treats the two alike.
          return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
        });
    EXPECT_EQ(style.colour, row.colour);
    EXPECT_EQ(style.progress, row.progress);
  }
}

}  // namespace
