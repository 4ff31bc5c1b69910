#pragma once

#include <string>

#include "review/Review.h"

namespace mxcli {

/// Where the first difference lies, as the console and every report say it:
/// "master line 12:24, actual line 12:25".
std::string describe(const FirstDifference& first);

}  // namespace mxcli
