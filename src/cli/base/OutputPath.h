#pragma once

#include <string>

namespace mxcli {

/// Empty when a file can be written at `path` (its folder exists and is
/// writable, and the path is not a folder or a read-only file); otherwise the
/// reason, to be shown after the path.
std::string whyNotWritable(const std::string& path);

}  // namespace mxcli
