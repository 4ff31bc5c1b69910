#pragma once

#include <nlohmann/json.hpp>

#include "cli/Review.h"

namespace mxcli {

/// The review of a result as the JSON report writes it, and back (for the
/// worker processes, which send their results to the command as text).
nlohmann::ordered_json toJson(const Review& review);
/// Raises nlohmann::json::exception for a document that toJson did not write.
Review reviewFromJson(const nlohmann::ordered_json& json);

}  // namespace mxcli
