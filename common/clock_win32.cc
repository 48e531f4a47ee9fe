// The local time on Windows: the time zone Windows is set to, with
// hundredths of a second.
#include <windows.h>

#include "common/platform_clock.h"

namespace vestrel {

ClockReading platform_local_time() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return {.year = local.wYear,
          .month = local.wMonth,
          .day = local.wDay,
          .hour = local.wHour,
          .minute = local.wMinute,
          .second = local.wSecond,
          .hundredths = local.wMilliseconds / 10};
}

}  // namespace vestrel
