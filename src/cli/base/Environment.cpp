/*
 * Adapts std::getenv to Environment: nullopt for an unset variable, otherwise a copy of its value.
 */
#include "cli/base/Environment.h"

#include <cstdlib>

namespace mxcli {

Environment processEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

}  // namespace mxcli
