/*
 * Formats a system-clock time as UTC to whole seconds through gmtime_r and strftime; isoUtc is the
 * same text with the zone letter Z appended.
 */
#include "review/UtcTime.h"

#include <ctime>

namespace mxcli {

std::string utcTimestamp(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return text;
}

std::string isoUtc(std::chrono::system_clock::time_point time) { return utcTimestamp(time) + "Z"; }

}  // namespace mxcli
