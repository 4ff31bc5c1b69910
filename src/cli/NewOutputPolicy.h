#pragma once

namespace mxcli {

/// What becomes of an output that no master checks (--new-outputs).
enum class NewOutputPolicy {
  Fail,   ///< reported, and counted as a failure
  Warn,   ///< reported, not counted
  Ignore  ///< not looked for
};

}  // namespace mxcli
