#pragma once

#include <optional>
#include <string>

namespace mxcli {

/// What becomes of an output that no master checks (--new-outputs).
enum class NewOutputPolicy {
  Fail,   ///< reported, and counted as a failure
  Warn,   ///< reported, not counted
  Ignore  ///< not looked for
};

/// The word that names `policy` on the command line and in the configuration file: "fail", "warn" or
/// "ignore".
const char* nameOf(NewOutputPolicy policy);
/// The policy that `name` names, or nothing.
std::optional<NewOutputPolicy> newOutputPolicyNamed(const std::string& name);

}  // namespace mxcli
