#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

class MxDiffFloatComparison;

/// The differences between two JSON values: how many, and the first in
/// document order (the keys of an object in byte order) as
/// "/rows/3/amount: 773150 vs 773510". A key or element only one side has is
/// a difference whose other value reads "(missing)".
struct MxDiffJsonDifferences {
  std::size_t count = 0;
  std::string first;

  /// Walks both values side by side without recursion, so any depth is safe;
  /// numbers are equal when `numbers` finds them so.
  static MxDiffJsonDifferences between(const nlohmann::json& master, const nlohmann::json& actual,
                                       const MxDiffFloatComparison& numbers);
};
