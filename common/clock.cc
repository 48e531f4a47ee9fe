// The system clock over the platform's reading, and date and time texts:
// the seconds rounded by the hundredths.
#include "common/clock.h"

#include <algorithm>
#include <cstdio>

#include "common/calendar.h"

namespace vestrel {

namespace {

class SystemClock : public Clock {
 public:
  ClockReading now() override {
    ClockReading r = platform_local_time();
    // A leap second reads as the last of its minute: every text of a reading names a second that exists.
    r.second = std::min(r.second, 59);
    return r;
  }
};

}  // namespace

std::unique_ptr<Clock> system_clock() { return std::make_unique<SystemClock>(); }

ClockReading rounded_to_second(const ClockReading& reading) {
  ClockReading r = reading;
  r.hundredths = 0;
  if (reading.hundredths < 50) return r;
  if (++r.second < 60) return r;
  r.second = 0;
  if (++r.minute < 60) return r;
  r.minute = 0;
  if (++r.hour < 24) return r;
  r.hour = 0;
  CalendarDate next = date_of_day(day_number(r.year, r.month, r.day) + 1);
  r.year = next.year;
  r.month = next.month;
  r.day = next.day;
  return r;
}

Text date_text(const ClockReading& reading) {
  ClockReading r = rounded_to_second(reading);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", r.month, r.day, r.year);
  return text;
}

Text time_text(const ClockReading& reading) {
  ClockReading r = rounded_to_second(reading);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", r.hour, r.minute, r.second);
  return text;
}

Text iso_date_text(const ClockReading& reading) {
  ClockReading r = rounded_to_second(reading);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", r.year, r.month, r.day);
  return text;
}

Text stamp_text(const ClockReading& reading) { return iso_date_text(reading) + ' ' + time_text(reading); }

}  // namespace vestrel
