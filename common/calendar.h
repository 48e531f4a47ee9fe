// The proleptic Gregorian calendar, as <chrono> keeps it, in the plain
// numbers that clock readings and log lines carry.
#pragma once

namespace vestrel {

struct CalendarDate {
  int year = 1970;
  int month = 1;
  int day = 1;
};

// Days counted from 1970-01-01 (day 0).
long day_number(int year, int month, int day);
// The date of a day number.
CalendarDate date_of_day(long day);
// Monday 0 to Sunday 6.
int weekday_of(long day);
// 28 to 31.
int days_in_month(int year, int month);

}  // namespace vestrel
