// The bulletins' periods as days of the calendar, and their titles.
#include "stats/period.h"

#include <array>
#include <limits>

namespace vestrel {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};

std::string date_iso(long day) {
  CalendarDate date = date_of_day(day);
  return iso_date_text(ClockReading{.year = date.year, .month = date.month, .day = date.day});
}

std::string month_name(int year, int month) {
  return std::string(kMonthNames[static_cast<std::size_t>(month - 1)]) + " " + std::to_string(year);
}

DayRange month_range(int year, int month) {
  return {day_number(year, month, 1), day_number(year, month, days_in_month(year, month))};
}

}  // namespace

DayRange resolve_period(const PeriodChoice& choice, const ClockReading& today) {
  long now = day_number(today.year, today.month, today.day);
  switch (choice.kind) {
    case PeriodKind::kLastDays: return {now - choice.days + 1, now};
    case PeriodKind::kThisMonth: return month_range(today.year, today.month);
    case PeriodKind::kMonth: return month_range(choice.year, choice.month);
    case PeriodKind::kAllTime: break;
  }
  return {std::numeric_limits<long>::min(), std::numeric_limits<long>::max()};
}

std::string describe_period(const PeriodChoice& choice, const ClockReading& today) {
  DayRange range = resolve_period(choice, today);
  switch (choice.kind) {
    case PeriodKind::kLastDays:
      if (choice.days == 1) return "Today, " + date_iso(range.last);
      return "Last " + std::to_string(choice.days) + " days, " + date_iso(range.first) + " to " + date_iso(range.last);
    case PeriodKind::kThisMonth: return month_name(today.year, today.month);
    case PeriodKind::kMonth: return month_name(choice.year, choice.month);
    case PeriodKind::kAllTime: break;
  }
  return "All time";
}

}  // namespace vestrel
