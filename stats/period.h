// The days a bulletin counts: all time, the last N days, this month or a
// given month, as calendar days of the board's local time.
#pragma once

#include <string>

#include "common/calendar.h"
#include "common/clock.h"

namespace vestrel {

enum class PeriodKind { kAllTime, kLastDays, kThisMonth, kMonth };

struct PeriodChoice {
  PeriodKind kind = PeriodKind::kAllTime;
  int days = 0;  // of kLastDays, 1 or more
  int year = 0;  // of kMonth
  int month = 0;
};

// The first and last day counted, both included.
struct DayRange {
  long first;
  long last;
  bool holds(long day) const { return day >= first && day <= last; }
};

// The days the choice means on the day of today.
DayRange resolve_period(const PeriodChoice& choice, const ClockReading& today);

// What a bulletin's title says: "All time", "Last 7 days, 2026-12-07 to
// 2026-12-13", "December 2026".
std::string describe_period(const PeriodChoice& choice, const ClockReading& today);

}  // namespace vestrel
