#pragma once

#include <optional>
#include <string>

namespace mxcli {

/// Why ICU refuses `pattern` (UTF-8) as a regular expression, in ICU's own
/// words and with the place it stopped at: "U_REGEX_MISMATCHED_PAREN at
/// character 9" (counted from 1, on the pattern's line when it has several);
/// nullopt when ICU accepts it.
std::optional<std::string> icuRefusal(const std::string& pattern);

}  // namespace mxcli
