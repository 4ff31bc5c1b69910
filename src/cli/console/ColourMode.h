#pragma once

namespace mxcli {

/// --color: when PASS, FAIL and the other labels are coloured (see terminalStyle()).
enum class ColourMode { Auto, Always, Never };

}  // namespace mxcli
