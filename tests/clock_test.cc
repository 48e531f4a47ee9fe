// Date text and time text of one clock reading, rounded to the second with
// the carry running through the calendar.
#include "common/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vestrel {
namespace {

struct Row {
  const char* name;
  ClockReading reading;
  std::string date;
  std::string time;
};

TEST(Clock, DateAndTimeText) {
  const std::vector<Row> rows = {
      {"third of March 1995", {1995, 3, 3, 10, 41, 59, 49}, "03-03-1995", "10:41:59"},
      {"fifty hundredths round up", {1995, 3, 3, 10, 41, 59, 50}, "03-03-1995", "10:42:00"},
      {"no hundredths", {2024, 7, 9, 9, 5, 59, 0}, "07-09-2024", "09:05:59"},
      {"rounding down keeps the second", {2024, 7, 9, 9, 5, 58, 49}, "07-09-2024", "09:05:58"},
      {"rounding up within the minute", {2024, 7, 9, 9, 5, 30, 99}, "07-09-2024", "09:05:31"},
      {"carry into the hour", {2024, 7, 9, 10, 59, 59, 50}, "07-09-2024", "11:00:00"},
      {"noon", {2024, 7, 9, 12, 0, 0, 0}, "07-09-2024", "12:00:00"},
      {"carry into the afternoon", {2024, 7, 9, 12, 59, 59, 75}, "07-09-2024", "13:00:00"},
      {"midnight", {2024, 7, 9, 0, 0, 0, 0}, "07-09-2024", "00:00:00"},
      {"last half second of a day", {2024, 7, 9, 23, 59, 59, 50}, "07-10-2024", "00:00:00"},
      {"last half second of a month", {2024, 4, 30, 23, 59, 59, 50}, "05-01-2024", "00:00:00"},
      {"last half second of a year", {2023, 12, 31, 23, 59, 59, 60}, "01-01-2024", "00:00:00"},
      {"just before the last half second", {2023, 12, 31, 23, 59, 59, 49}, "12-31-2023", "23:59:59"},
      {"28 February, leap year", {2024, 2, 28, 23, 59, 59, 50}, "02-29-2024", "00:00:00"},
      {"28 February, common year", {2023, 2, 28, 23, 59, 59, 50}, "03-01-2023", "00:00:00"},
      {"29 February", {2024, 2, 29, 23, 59, 59, 99}, "03-01-2024", "00:00:00"},
      {"28 February 2000, a leap year", {2000, 2, 28, 23, 59, 59, 50}, "02-29-2000", "00:00:00"},
      {"28 February 2100, not a leap year", {2100, 2, 28, 23, 59, 59, 50}, "03-01-2100", "00:00:00"},
      {"the year 2100 keeps four digits", {2100, 1, 2, 3, 4, 5, 0}, "01-02-2100", "03:04:05"},
      {"the year 1980", {1980, 1, 1, 0, 0, 0, 0}, "01-01-1980", "00:00:00"},
      {"the year 2099 to 2100", {2099, 12, 31, 23, 59, 59, 50}, "01-01-2100", "00:00:00"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(date_text(row.reading), row.date);
    EXPECT_EQ(time_text(row.reading), row.time);
  }
}

TEST(Clock, RoundedReadingHasNoHundredths) {
  ClockReading r = rounded_to_second({2023, 12, 31, 23, 59, 59, 60});
  EXPECT_EQ(r.year, 2024);
  EXPECT_EQ(r.month, 1);
  EXPECT_EQ(r.day, 1);
  EXPECT_EQ(r.hour, 0);
  EXPECT_EQ(r.minute, 0);
  EXPECT_EQ(r.second, 0);
  EXPECT_EQ(r.hundredths, 0);
}

// The stamp of vestrel.err's and the usage log's lines, and the date of the
// bulletins' titles: the year first, the same rounding as the other texts.
TEST(Clock, StampText) {
  const std::vector<Row> rows = {
      {"third of March 1995", {1995, 3, 3, 10, 41, 7, 0}, "1995-03-03", "1995-03-03 10:41:07"},
      {"hundredths below fifty round down", {2024, 5, 1, 21, 4, 3, 49}, "2024-05-01", "2024-05-01 21:04:03"},
      {"midnight", {1999, 12, 31, 0, 0, 59, 0}, "1999-12-31", "1999-12-31 00:00:59"},
      {"the carry runs into the next year", {2023, 12, 31, 23, 59, 59, 50}, "2024-01-01", "2024-01-01 00:00:00"},
      {"the carry runs into a leap day", {2024, 2, 28, 23, 59, 59, 99}, "2024-02-29", "2024-02-29 00:00:00"},
      {"the year 2100 keeps four digits", {2100, 1, 2, 3, 4, 5, 0}, "2100-01-02", "2100-01-02 03:04:05"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(iso_date_text(row.reading), row.date);
    EXPECT_EQ(stamp_text(row.reading), row.time);
    EXPECT_EQ(stamp_text(row.reading).size(), kStampTextLength);
  }
}

}  // namespace
}  // namespace vestrel
