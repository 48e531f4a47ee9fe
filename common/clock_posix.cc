// The local time on POSIX: the zone TZ names, with hundredths of a second.
#include <ctime>

#include "common/platform_clock.h"

namespace vestrel {

ClockReading platform_local_time() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tzset();
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return {.year = local.tm_year + 1900,
          .month = local.tm_mon + 1,
          .day = local.tm_mday,
          .hour = local.tm_hour,
          .minute = local.tm_min,
          .second = local.tm_sec,
          .hundredths = static_cast<int>(now.tv_nsec / 10'000'000)};
}

}  // namespace vestrel
