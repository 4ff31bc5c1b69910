// Times in the reports: UTC to the second whatever the machine's zone, the
// JSON results with the zone "Z", the JUnit timestamps without one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "review/UtcTime.h"

namespace {

/// Puts the process in a zone fourteen hours ahead of UTC while it lives.
class FarZone {
 public:
  FarZone() {
    if (const char* zone = std::getenv("TZ")) m_kept = zone;
    setenv("TZ", "AHEAD-14", 1);
    tzset();
  }
  ~FarZone() {
    if (m_kept) {
      setenv("TZ", m_kept->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> m_kept;
};

TEST(CliUtcTime, WritesUtcToTheSecondInEitherForm) {
  using namespace std::chrono;
  const FarZone zone;
  const struct {
    const char* name;
    system_clock::time_point time;
    const char* timestamp;
  } rows[] = {
      {"the epoch", system_clock::time_point(), "1970-01-01T00:00:00"},
      {"a leap day's last second", system_clock::time_point(seconds(1709251199)), "2024-02-29T23:59:59"},
      {"part of a second left out", system_clock::time_point(seconds(1772357400) + milliseconds(999)),
       "2026-03-01T09:30:00"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(mxcli::utcTimestamp(row.time), row.timestamp);
    EXPECT_EQ(mxcli::isoUtc(row.time), std::string(row.timestamp) + "Z");
  }
}

}  // namespace
