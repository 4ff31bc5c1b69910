// The formats of the mxdiff command: one row per format users can select,
// with the name they type, the registry key, the engine class and its factory.
// Rows are verified and listed in this order.
#include "cli/FileEngineFactory.h"
#include "cli/FormatCatalogue.h"

namespace mxcli {

std::vector<FormatRow> standardFormatRows() { return {}; }

}  // namespace mxcli
