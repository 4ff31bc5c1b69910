// The library's logs behind --summary and --normalized.
#include "cli/LibraryLogs.h"

namespace mxcli {

std::unique_ptr<MxDiffListener> createSummaryLog(const std::string& /*path*/) { return nullptr; }

std::unique_ptr<MxDiffListener> createNormalizedLog() { return nullptr; }

}  // namespace mxcli
