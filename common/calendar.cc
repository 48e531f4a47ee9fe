// The calendar's rules, all of them <chrono>'s.
#include "common/calendar.h"

#include <chrono>

namespace vestrel {

namespace {

std::chrono::year_month_day chrono_date(int year, int month, int day) {
  return {std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
          std::chrono::day(static_cast<unsigned>(day))};
}

}  // namespace

long day_number(int year, int month, int day) {
  return static_cast<long>(std::chrono::sys_days(chrono_date(year, month, day)).time_since_epoch().count());
}

CalendarDate date_of_day(long day) {
  std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day))};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

int weekday_of(long day) {
  // ISO numbers Monday 1 to Sunday 7.
  return static_cast<int>(std::chrono::weekday(std::chrono::sys_days(std::chrono::days(day))).iso_encoding()) - 1;
}

int days_in_month(int year, int month) {
  std::chrono::year_month_day_last last(std::chrono::year(year),
                                        std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(month))));
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace vestrel
