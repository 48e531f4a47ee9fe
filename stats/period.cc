// Calendar arithmetic for the bulletins' periods.
#include "stats/period.h"

#include <array>
#include <cstdio>
#include <limits>

namespace vestrel {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};

struct CivilDate {
  int year, month, day;
};

// The inverse of day_number.
CivilDate civil_date(long day) {
  day += 719468;
  long era = (day >= 0 ? day : day - 146096) / 146097;
  long of_era = day - era * 146097;
  long year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
  long day_of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  long shifted_month = (5 * day_of_year + 2) / 153;
  int d = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  int m = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  return {static_cast<int>(year_of_era + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

std::string date_iso(long day) {
  CivilDate date = civil_date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string month_name(int year, int month) {
  return std::string(kMonthNames[static_cast<std::size_t>(month - 1)]) + " " + std::to_string(year);
}

DayRange month_range(int year, int month) {
  long first = day_number(year, month, 1);
  long next = month == 12 ? day_number(year + 1, 1, 1) : day_number(year, month + 1, 1);
  return {first, next - 1};
}

}  // namespace

// Howard Hinnant's days_from_civil.
long day_number(int year, int month, int day) {
  long y = year - (month <= 2 ? 1 : 0);
  long era = (y >= 0 ? y : y - 399) / 400;
  long year_of_era = y - era * 400;
  long day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

int weekday_of(long day) {
  // 1970-01-01 was a Thursday.
  long weekday = (day + 3) % 7;
  return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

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
