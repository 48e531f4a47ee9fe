// The calendar: day numbers, the date of a day number, weekdays and the
// length of a month, across leap years, century years and day 0.
#include "common/calendar.h"

#include <gtest/gtest.h>

namespace vestrel {
namespace {

struct DateCase {
  const char* name;
  CalendarDate date;
  long day;
  int weekday;  // Monday 0
  int month_length;
};

TEST(Calendar, DatesAndTheirDays) {
  const DateCase cases[] = {
      {"day 0, a Thursday", {1970, 1, 1}, 0, 3, 31},
      {"the day before day 0", {1969, 12, 31}, -1, 2, 31},
      {"a Monday before day 0", {1969, 12, 29}, -3, 0, 31},
      {"the first day of the DOS clock", {1980, 1, 1}, 3652, 1, 31},
      {"a Tuesday", {1994, 12, 6}, 9105, 1, 31},
      {"February of a common year", {2023, 2, 28}, 19416, 1, 28},
      {"February of a leap year", {2024, 2, 29}, 19782, 3, 29},
      {"the day after a leap day", {2024, 3, 1}, 19783, 4, 31},
      {"2000, a century year that is leap", {2000, 2, 29}, 11016, 1, 29},
      {"1900, a century year that is not", {1900, 2, 28}, -25509, 2, 28},
      {"2100, nor is it", {2100, 2, 28}, 47540, 6, 28},
      {"a month of thirty days", {2026, 4, 30}, 20573, 3, 30},
      {"a Sunday", {2026, 12, 13}, 20800, 6, 31},
      {"the last day of 2099", {2099, 12, 31}, 47481, 3, 31},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(day_number(c.date.year, c.date.month, c.date.day), c.day);
    CalendarDate back = date_of_day(c.day);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
    EXPECT_EQ(weekday_of(c.day), c.weekday);
    EXPECT_EQ(days_in_month(c.date.year, c.date.month), c.month_length);
  }
}

// Each month's last day is followed by the next month's first, through 400
// years of leap rules.
TEST(Calendar, MonthsFollowEachOtherWithoutGaps) {
  long day = day_number(1900, 1, 1);
  for (int year = 1900; year < 2300; ++year) {
    for (int month = 1; month <= 12; ++month) {
      SCOPED_TRACE(::testing::Message() << year << "-" << month);
      ASSERT_EQ(day_number(year, month, 1), day);
      day += days_in_month(year, month);
      CalendarDate last = date_of_day(day - 1);
      ASSERT_EQ(last.month, month);
      ASSERT_EQ(last.day, days_in_month(year, month));
    }
  }
}

}  // namespace
}  // namespace vestrel
