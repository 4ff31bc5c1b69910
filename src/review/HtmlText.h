#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mxcli {

/// `text` with &, <, >, " and ' replaced by character references, safe in
/// an element and in a quoted attribute.
std::string htmlEscape(std::string_view text);

/// Bytes as the report shows them, escaped for HTML: a NUL and a byte that
/// is not part of a UTF-8 character as "\xNN", a backslash doubled so that
/// the two cannot be confused (see jsonSafeText).
std::string shownHtml(std::string_view bytes);

/// `argument` as a POSIX shell reads it back: as it is when it holds only
/// safe characters, else in single quotes, with each ' written '\''.
std::string shellQuoted(const std::string& argument);

/// `arguments` quoted and joined by blanks: a command line to copy into a shell.
std::string shellCommand(const std::vector<std::string>& arguments);

}  // namespace mxcli
