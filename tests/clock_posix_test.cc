// The system clock on POSIX: local time in the zone TZ names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/clock.h"

namespace vestrel {
namespace {

// The system clock reads local time: the zone in TZ moves the hour.
TEST(Clock, SystemClockHonoursTz) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  auto clock = system_clock();
  ClockReading utc{}, east{};
  for (int attempt = 0; attempt < 5; ++attempt) {
    setenv("TZ", "UTC0", 1);
    utc = clock->now();
    setenv("TZ", "XXX-5", 1);  // five hours east of UTC
    east = clock->now();
    if (utc.minute == east.minute) break;  // not across a minute boundary
  }
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  EXPECT_EQ((utc.hour + 5) % 24, east.hour);
  EXPECT_GE(east.month, 1);
  EXPECT_LE(east.month, 12);
  EXPECT_GE(east.hundredths, 0);
  EXPECT_LE(east.hundredths, 99);
}

}  // namespace
}  // namespace vestrel
