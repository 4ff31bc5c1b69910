#pragma once

#include <memory>
#include <string>

#include "mxdiff/engine/MxDiffListener.h"

namespace mxcli {

// The library's logs that options of the command register (LibraryLogs.cpp).
// Each returns null while this build has no such log; the command then
// refuses the option before verifying anything.

/// The XML test summary written to `path` (--summary).
std::unique_ptr<MxDiffListener> createSummaryLog(const std::string& path);
/// The writer of normalized texts beside failing outputs (--normalized).
std::unique_ptr<MxDiffListener> createNormalizedLog();

}  // namespace mxcli
