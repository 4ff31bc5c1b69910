#pragma once

#include <chrono>
#include <string>

namespace mxcli {

/// `time` in UTC to the second, as ISO 8601 writes it without a zone, the way
/// JUnit timestamps are written: "2026-03-01T09:30:00".
std::string utcTimestamp(std::chrono::system_clock::time_point time);

/// `time` in UTC to the second, with its zone, as the JSON results write it:
/// "2026-03-01T09:30:00Z".
std::string isoUtc(std::chrono::system_clock::time_point time);

}  // namespace mxcli
