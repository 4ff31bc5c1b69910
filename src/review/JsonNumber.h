#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace mxcli {

/// The whole number that `json` holds, as a `Number`. Unlike get<Number>(),
/// which wraps a negative count round, cuts a large one and leaves a fraction
/// too large for `Number` undefined, it raises nlohmann's type_error for what
/// is no whole number (a fraction, an exponent, a text) and its out_of_range
/// for one that `Number` cannot hold.
template <class Number, class Json>
Number wholeNumber(const Json& json) {
  static_assert(std::is_integral_v<Number> && !std::is_same_v<Number, bool>);
  using Limits = std::numeric_limits<Number>;
  constexpr auto kLargest = static_cast<std::uint64_t>(Limits::max());
  constexpr auto kSmallest = static_cast<std::int64_t>(Limits::min());
  if (json.is_number_unsigned()) {
    const auto value = json.template get<std::uint64_t>();
    if (value <= kLargest) return static_cast<Number>(value);
  } else if (json.is_number_integer()) {
    const auto value = json.template get<std::int64_t>();
    if (value >= 0 ? static_cast<std::uint64_t>(value) <= kLargest : value >= kSmallest)
      return static_cast<Number>(value);
  } else {
    throw Json::type_error::create(302, "expected a whole number, not " + json.dump(), &json);
  }
  throw Json::out_of_range::create(406, "number out of range: " + json.dump(), &json);
}

}  // namespace mxcli
