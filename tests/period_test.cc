// The bulletins' periods: which calendar days each choice counts, and what
// the title calls them.
#include "stats/period.h"

#include <gtest/gtest.h>

namespace vestrel {
namespace {

TEST(Period, DayNumbersAndWeekdaysOfKnownDates) {
  EXPECT_EQ(day_number(1970, 1, 1), 0);
  EXPECT_EQ(day_number(2000, 3, 1) - day_number(2000, 2, 28), 2);  // 2000 was leap
  EXPECT_EQ(day_number(1900, 3, 1) - day_number(1900, 2, 28), 1);  // 1900 was not
  EXPECT_EQ(day_number(1969, 12, 31), -1);
  EXPECT_EQ(weekday_of(day_number(1994, 12, 6)), 1);   // a Tuesday
  EXPECT_EQ(weekday_of(day_number(2026, 12, 13)), 6);  // a Sunday
  EXPECT_EQ(weekday_of(day_number(1969, 12, 29)), 0);  // a Monday before day 0
}

struct PeriodCase {
  const char* name;
  PeriodChoice choice;
  ClockReading today;
  long first, last;  // as day numbers
  const char* title;
};

TEST(Period, EachChoiceOnItsDay) {
  const ClockReading kDecember13{2026, 12, 13, 23, 59, 59, 0};
  const ClockReading kMarch1{2024, 3, 1, 0, 0, 0, 0};
  const PeriodCase cases[] = {
      {"the last 7 days end today",
       {PeriodKind::kLastDays, 7, 0, 0},
       kDecember13,
       day_number(2026, 12, 7),
       day_number(2026, 12, 13),
       "Last 7 days, 2026-12-07 to 2026-12-13"},
      {"the last day is today",
       {PeriodKind::kLastDays, 1, 0, 0},
       kDecember13,
       day_number(2026, 12, 13),
       day_number(2026, 12, 13),
       "Today, 2026-12-13"},
      {"the last 2 days cross a leap day",
       {PeriodKind::kLastDays, 2, 0, 0},
       kMarch1,
       day_number(2024, 2, 29),
       day_number(2024, 3, 1),
       "Last 2 days, 2024-02-29 to 2024-03-01"},
      {"this month, all of it",
       {PeriodKind::kThisMonth, 0, 0, 0},
       kDecember13,
       day_number(2026, 12, 1),
       day_number(2026, 12, 31),
       "December 2026"},
      {"a given leap February",
       {PeriodKind::kMonth, 0, 2024, 2},
       kDecember13,
       day_number(2024, 2, 1),
       day_number(2024, 2, 29),
       "February 2024"},
      {"a given month of another year",
       {PeriodKind::kMonth, 0, 2023, 12},
       kMarch1,
       day_number(2023, 12, 1),
       day_number(2023, 12, 31),
       "December 2023"},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.name);
    DayRange range = resolve_period(c.choice, c.today);
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
    EXPECT_EQ(describe_period(c.choice, c.today), c.title);
  }
}

TEST(Period, AllTimeHoldsAnyDay) {
  DayRange all = resolve_period(PeriodChoice{}, ClockReading{2026, 12, 13, 0, 0, 0, 0});
  EXPECT_TRUE(all.holds(day_number(1980, 1, 1)));
  EXPECT_TRUE(all.holds(day_number(2099, 12, 31)));
  EXPECT_EQ(describe_period(PeriodChoice{}, ClockReading{}), "All time");
}

}  // namespace
}  // namespace vestrel
