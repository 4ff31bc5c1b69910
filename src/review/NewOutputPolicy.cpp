/*
 * Maps each new-output policy to its lowercase name and back; newOutputPolicyNamed returns nullopt
 * for a name it does not know.
 */
#include "review/NewOutputPolicy.h"

namespace mxcli {

const char* nameOf(NewOutputPolicy policy) {
  switch (policy) {
    case NewOutputPolicy::Fail:
      return "fail";
    case NewOutputPolicy::Warn:
      return "warn";
    case NewOutputPolicy::Ignore:
      return "ignore";
  }
  // A value outside the three enumerators falls back to the name of Fail.
  return "fail";
}

std::optional<NewOutputPolicy> newOutputPolicyNamed(const std::string& name) {
  for (const NewOutputPolicy policy :
       {NewOutputPolicy::Fail, NewOutputPolicy::Warn, NewOutputPolicy::Ignore}) {
    if (name == nameOf(policy)) return policy;
  }
  return std::nullopt;
}

}  // namespace mxcli
