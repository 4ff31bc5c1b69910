#pragma once

#include <string>
#include <vector>

/// A report name written to break whatever handles it: quotes, command
/// substitutions, backticks, blanks, line ends, control bytes, bytes that are
/// not UTF-8, terminal escape codes.
struct HostileName {
  std::string report;  ///< the name itself, so the start of every master and output name
  std::string asRead;  ///< what an XML reader gets back for it from a summary or JUnit report
  std::string shown;   ///< how a console line of the mxdiff command shows it
};

/// The names; none starts another, so each report's master glob finds only
/// its own masters. Names that would run a command create a file "pwned-...".
const std::vector<HostileName>& hostileNames();

/// Every file below `folder` that a hostile name's command would have created.
std::vector<std::string> filesCreatedByHostileNames(const std::string& folder);
