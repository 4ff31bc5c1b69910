#pragma once

#include <string>
#include <string_view>

namespace mxcli {

/// The SHA-256 of `bytes` in 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace mxcli
