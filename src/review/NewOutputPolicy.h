#pragma once

#include <optional>
#include <string>

namespace mxcli {

/// What becomes of a finding that is no comparison: an output that no master
/// checks (--new-outputs), a master that no selected format reads
/// (--unread-masters, see UnreadMasterPolicy).
enum class NewOutputPolicy {
  Fail,   ///< reported, and counted as a failure
  Warn,   ///< reported, not counted
  Ignore  ///< not looked for
};

/// The same words and meanings for masters that no selected format reads.
using UnreadMasterPolicy = NewOutputPolicy;

/// The word that names `policy` on the command line and in the configuration file: "fail", "warn" or
/// "ignore".
const char* nameOf(NewOutputPolicy policy);
/// The policy that `name` names, or nothing.
std::optional<NewOutputPolicy> newOutputPolicyNamed(const std::string& name);

}  // namespace mxcli
