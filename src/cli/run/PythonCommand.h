#pragma once

#include <string>

namespace mxcli {

/// The environment variable from which the PDF and XLSX engines take the
/// command that runs their comparison scripts.
constexpr const char* kPythonVariable = "MXDIFF_PYTHON";

/// "python" when an executable file of that name lies in a folder of
/// `searchPath` (a PATH value, may be null), otherwise "python3".
std::string defaultPythonCommand(const char* searchPath);

}  // namespace mxcli
