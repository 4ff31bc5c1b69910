#pragma once

#include <nlohmann/json.hpp>

#include "review/Review.h"

namespace mxcli {

/// What a result of the JSON report says of its failure: its
/// "first_difference", "diff", "rules" and "figures", each null when unknown.
/// Texts are written through jsonSafeText, and read back to their bytes.
nlohmann::ordered_json failureJson(const Review& review);
/// The whole review, also its sizes and rule matches, and back (for the
/// worker processes, which send their results to the command as text).
nlohmann::ordered_json toJson(const Review& review);
/// Raises nlohmann::json::exception for a document that toJson did not write.
Review reviewFromJson(const nlohmann::ordered_json& json);

}  // namespace mxcli
