// The clock, and the date text and time text of one reading of it.
#pragma once

#include <memory>

#include "common/text.h"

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

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading now() = 0;
};

// The clock of the machine, local time (TZ honoured).
std::unique_ptr<Clock> system_clock();

// Local time as the platform's own call gives it, a leap second as :60.
ClockReading platform_local_time();

// Rounded to the nearest second, the carry running through the calendar:
// 23:59:59.60 on 31 December becomes 00:00:00 on 1 January.
ClockReading rounded_to_second(const ClockReading& reading);

// Both texts are of the reading rounded to the second, so a date and a time
// taken from one reading always name the same instant.
Text date_text(const ClockReading& reading);  // "MM-DD-YYYY"
Text time_text(const ClockReading& reading);  // "HH:MM:SS"

}  // namespace vestrel
