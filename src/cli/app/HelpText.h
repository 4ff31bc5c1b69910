#pragma once

namespace mxcli {

/// The text of `mxdiff --help`.
const char* helpText();
/// The text of `mxdiff --version`, "mxdiff " and the version.
const char* versionText();

}  // namespace mxcli
