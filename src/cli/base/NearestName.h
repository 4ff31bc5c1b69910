#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mxcli {

/// `text` with the ASCII letters in lower case, to compare names ignoring case.
std::string lowerCase(std::string text);

/// The name of `names` nearest to `typed`, ignoring case, when it is close
/// enough to be what was meant: at most one edit away (a letter added, left
/// out, changed, or two neighbours swapped), two for names of six letters or
/// more. The first in `names` of those equally near; nullopt when none is.
std::optional<std::string> nearestName(const std::string& typed, const std::vector<std::string>& names);

/// The name of `names` that `pattern` comes nearest to matching, "*" matching
/// any run of bytes: the fewest characters of the pattern to add, leave out or
/// change, with case, for it to match a part of the name (what it lacks at
/// either end is free). The first in `names` of those equally near; nullopt
/// when `names` is empty.
std::optional<std::string> nearestMatch(const std::string& pattern, const std::vector<std::string>& names);

}  // namespace mxcli
