// The bottom of the clock: local calendar time as the platform's own call
// gives it.
#pragma once

namespace vestrel {

// Local calendar time as the system clock gives it.
struct ClockReading {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// The time zone is the one the platform is set to (TZ on POSIX); a leap
// second reads as :60.
ClockReading platform_local_time();

}  // namespace vestrel
