#pragma once

#include <string>
#include <vector>

namespace mxcli {

/// Expands the TEST arguments of `mxdiff verify` into test files, relative to
/// the current directory. A file is taken as it is. A folder stands for every
/// file below it whose name matches `glob` ("*" is the only wildcard), sorted
/// folder by folder in byte order of the names; folder links are not followed,
/// and neither are the folders of masters ("Masters").
/// Throws a set-up StartupError for an argument that does not exist, for a
/// folder below which a folder cannot be read, and for a folder without any
/// matching file.
std::vector<std::string> discoverTests(const std::vector<std::string>& arguments, const std::string& glob);

/// Whether the TEST `arguments` name part of a suite only: a test file, or a
/// folder beside which another folder holds test files matching `glob`, in it
/// or in one of its sub-folders. Folders that cannot be read hold none.
bool namesPartOfASuite(const std::vector<std::string>& arguments, const std::string& glob);

}  // namespace mxcli
