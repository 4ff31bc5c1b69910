/*
 * Supplies the hostile report names, each with what an XML reader and the console should give back
 * for it. Also finds the marker files that a name's command would leave if some code ran the name
 * through a shell.
 */
#include "support/HostileNames.h"

#include <filesystem>

const std::vector<HostileName>& hostileNames() {
  // Each entry is report, asRead, shown: a tab reads back from XML as a tab but shows on the
  // console as a backslash and t, while the Latin-1 byte reads back and shows as the same escape.
  static const std::vector<HostileName> names = {
      {"Quotes 'single' and \"double\"", "Quotes 'single' and \"double\"", "Quotes 'single' and \"double\""},
      {"Dollar $(touch pwned-dollar) ${HOME}", "Dollar $(touch pwned-dollar) ${HOME}",
       "Dollar $(touch pwned-dollar) ${HOME}"},
      {"Backticks `touch pwned-backtick`", "Backticks `touch pwned-backtick`",
       "Backticks `touch pwned-backtick`"},
      {"Shell ; touch pwned-semicolon | cat & > x < y", "Shell ; touch pwned-semicolon | cat & > x < y",
       "Shell ; touch pwned-semicolon | cat & > x < y"},
      {"Blanks  and\ta tab", "Blanks  and\ta tab", "Blanks  and\\ta tab"},
      {"Line\nPASS  html  forged\r\nline", "Line\nPASS  html  forged\r\nline",
       "Line\\nPASS  html  forged\\r\\nline"},
      {"Unicode caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x88",
       "Unicode caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x88",
       "Unicode caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x88"},
      {"Latin-1 caf\xe9", "Latin-1 caf\\xE9", "Latin-1 caf\\xE9"},
      {"Control \x01 and \x1b[31m escape", "Control \\x01 and \\x1B[31m escape",
       "Control \\x01 and \\x1B[31m escape"},
      {"Backslash \\ and \\n", "Backslash \\ and \\n", "Backslash \\\\ and \\\\n"},
      {"Wildcards? [a-z] {x,y} ~ %s %n", "Wildcards? [a-z] {x,y} ~ %s %n", "Wildcards? [a-z] {x,y} ~ %s %n"},
      {"-dash first", "-dash first", "-dash first"},
  };
  return names;
}

std::vector<std::string> filesCreatedByHostileNames(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // rfind at position 0 only tests whether the file name begins with pwned.
    if (entry.path().filename().string().rfind("pwned", 0) == 0) found.push_back(entry.path().string());
  }
  return found;
}
