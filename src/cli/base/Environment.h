#pragma once

#include <functional>
#include <optional>
#include <string>

namespace mxcli {

/// Reads the command's environment variables: the value of one, or nullopt
/// when it is not set. A seam, so that tests need not change the process's own.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

/// The environment of this process.
Environment processEnvironment();

}  // namespace mxcli
