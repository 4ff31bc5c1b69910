#pragma once

#include <string>

#include "review/ResultRecord.h"

namespace mxcli {

/// Why the kind of `result` forbids accepting it; empty for a kind that can be accepted.
std::string refusalForKind(const ResultRecord& result);

/// Why `master` may not be replaced; empty when it is a regular file or does not exist.
std::string refusalForMaster(const std::string& master);

/// Why no new master may be created at `master`; empty when its place is free
/// and its folder exists, which it makes when needed.
std::string refusalForNewMaster(const std::string& master);

}  // namespace mxcli
