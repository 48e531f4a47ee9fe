// The clock, and the date text and time text of one reading of it.
#pragma once

#include <memory>

#include "common/platform_clock.h"
#include "common/text.h"

namespace vestrel {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading now() = 0;
};

// The clock of the machine, local time (TZ honoured).
std::unique_ptr<Clock> system_clock();

// Rounded to the nearest second, the carry running through the calendar:
// 23:59:59.60 on 31 December becomes 00:00:00 on 1 January.
ClockReading rounded_to_second(const ClockReading& reading);

// Both texts are of the reading rounded to the second, so a date and a time
// taken from one reading always name the same instant.
Text date_text(const ClockReading& reading);  // "MM-DD-YYYY"
Text time_text(const ClockReading& reading);  // "HH:MM:SS"

// The date as the usage log and the bulletins write it, and a line's stamp
// in vestrel.err and the usage log: the same rounding as the texts above.
Text iso_date_text(const ClockReading& reading);  // "YYYY-MM-DD"
Text stamp_text(const ClockReading& reading);     // "YYYY-MM-DD HH:MM:SS"
inline constexpr std::size_t kStampTextLength = 19;

}  // namespace vestrel
