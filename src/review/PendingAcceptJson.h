#pragma once

#include <nlohmann/json.hpp>

#include "review/PendingAccept.h"

namespace mxcli {

/// The "accept" object of a result in the JSON report.
nlohmann::ordered_json toJson(const PendingAccept& pending);
/// Raises nlohmann::json::exception, or std::invalid_argument for a hash
/// that is not 64 hexadecimal digits, for an object that toJson did not write.
PendingAccept pendingAcceptFromJson(const nlohmann::ordered_json& json);

}  // namespace mxcli
