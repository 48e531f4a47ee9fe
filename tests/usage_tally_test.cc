// Counting a small log by hand: tops and their ties, the doors nobody
// played, hours and days, each over several periods; and the door list's
// counts for a board without a log.
#include "stats/usage_tally.h"

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

// Sunday 13 December 2026, late.
const ClockReading kToday{2026, 12, 13, 23, 0, 0, 0};

// Seven whole records (one of a door since taken off the list, a caller
// spelt three ways) and a line that is none.
constexpr std::string_view kLog =
    "Time\tNode\tDoor\tDoor name\tCaller\tGraphics\r\n"
    "2026-11-30 23:59:59\t1\t1\tTrade Wars\tann\tANSI\r\n"  // a Monday
    "2026-12-01 00:00:00\t1\t2\tLORD\tBob\tRIP\r\n"         // a Tuesday
    "2026-12-01 13:15:00\t2\t2\tLORD\tANN\tANSI\r\n"
    "2026-12-07 13:00:00\t2\t1\tTrade Wars\tCy\tASCII\r\n"  // a Monday
    "2026-12-12 20:30:00\t1\t3\tChess\tBob\tANSI\r\n"       // a Saturday
    "2026-12-13 20:00:00\t3\t1\tTrade Wars\tAnn\tANSI\r\n"  // a Sunday
    "2026-12-13 20:00:0\t3\t1\tTrade Wars\tAnn\tANSI\r\n"   // cut short
    "2026-12-13 20:01:00\t1\t9\tGone Door\tDee\tANSI\r\n";

DoorList board_list() {
  DoorList list;
  for (const char* name : {"Trade Wars", "LORD", "Chess", "Usurper", "Empty"}) {
    list.door(++list.count).name = name;
  }
  list.door(4).last_user = "** OFF LINE **";
  list.door(1).times_used = 40;
  list.door(2).times_used = 7;
  list.door(3).times_used = 40;
  return list;
}

using Tops = std::vector<std::tuple<int, std::string, long>>;  // rank, name, plays

Tops tops(const std::vector<Ranked>& ranked) {
  Tops out;
  for (const Ranked& r : ranked) out.emplace_back(r.rank, r.name, r.plays);
  return out;
}

std::vector<std::string> unplayed(const UsageTally& tally) {
  std::vector<std::string> out;
  for (const UnplayedDoor& door : tally.unplayed) {
    out.push_back(std::to_string(door.number) + " " + door.name + (door.off_line ? " (off)" : ""));
  }
  return out;
}

UsageTally tally_of(std::string_view log, const PeriodChoice& period, std::size_t top) {
  testing::TempDir dir;
  testing::write_file(dir / "vestrel.log", log);
  std::unique_ptr<ReadableFile> file = system_file_system().open_read(dir / "vestrel.log");
  return tally_usage_log(*file, resolve_period(period, kToday), board_list(), top);
}

struct TallyCase {
  const char* name;
  PeriodChoice period;
  std::size_t top;
  long plays;
  Tops doors;
  Tops callers;
  std::vector<std::string> unplayed;
};

TEST(UsageTally, TopsTiesAndUnplayedDoorsOverPeriods) {
  const TallyCase cases[] = {
      {"all time: a caller in any case is one caller, named as last written; a door gone from the list counts",
       {},
       10,
       7,
       {{1, "Trade Wars", 3}, {2, "LORD", 2}, {3, "Chess", 1}, {3, "Gone Door", 1}},
       {{1, "Ann", 3}, {2, "Bob", 2}, {3, "Cy", 1}, {3, "Dee", 1}},
       {"4 Usurper (off)", "5 Empty"}},
      {"this month: ties share a rank, doors in the list's order, callers by name",
       {PeriodKind::kThisMonth, 0, 0, 0},
       10,
       6,
       {{1, "Trade Wars", 2}, {1, "LORD", 2}, {3, "Chess", 1}, {3, "Gone Door", 1}},
       {{1, "Ann", 2}, {1, "Bob", 2}, {3, "Cy", 1}, {3, "Dee", 1}},
       {"4 Usurper (off)", "5 Empty"}},
      {"the last 7 days begin on the 7th at midnight",
       {PeriodKind::kLastDays, 7, 0, 0},
       10,
       4,
       {{1, "Trade Wars", 2}, {2, "Chess", 1}, {2, "Gone Door", 1}},
       {{1, "Ann", 1}, {1, "Bob", 1}, {1, "Cy", 1}, {1, "Dee", 1}},
       {"2 LORD", "4 Usurper (off)", "5 Empty"}},
      {"a given month ends on its last second",
       {PeriodKind::kMonth, 0, 2026, 11},
       10,
       1,
       {{1, "Trade Wars", 1}},
       {{1, "ann", 1}},
       {"2 LORD", "3 Chess", "4 Usurper (off)", "5 Empty"}},
      {"a month nobody played",
       {PeriodKind::kMonth, 0, 2025, 12},
       10,
       0,
       {},
       {},
       {"1 Trade Wars", "2 LORD", "3 Chess", "4 Usurper (off)", "5 Empty"}},
      {"the top cut at two keeps the ranks",
       {PeriodKind::kThisMonth, 0, 0, 0},
       2,
       6,
       {{1, "Trade Wars", 2}, {1, "LORD", 2}},
       {{1, "Ann", 2}, {1, "Bob", 2}},
       {"4 Usurper (off)", "5 Empty"}},
  };
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.name);
    UsageTally tally = tally_of(kLog, c.period, c.top);
    EXPECT_TRUE(tally.from_log);
    EXPECT_EQ(tally.plays, c.plays);
    EXPECT_EQ(tops(tally.top_doors), c.doors);
    EXPECT_EQ(tops(tally.top_callers), c.callers);
    EXPECT_EQ(unplayed(tally), c.unplayed);
    EXPECT_EQ(tally.passed_over, 1);
  }
}

TEST(UsageTally, HoursAndDaysOfTheWeek) {
  UsageTally all = tally_of(kLog, {}, 10);
  std::array<long, 24> hours{};
  hours[0] = 1;
  hours[13] = 2;
  hours[20] = 3;
  hours[23] = 1;
  EXPECT_EQ(all.hours, hours);
  //                                       Mon Tue Wed Thu Fri Sat Sun
  EXPECT_EQ(all.weekdays, (std::array<long, 7>{2, 2, 0, 0, 0, 1, 2}));

  UsageTally week = tally_of(kLog, {PeriodKind::kLastDays, 7, 0, 0}, 10);
  EXPECT_EQ(week.weekdays, (std::array<long, 7>{1, 0, 0, 0, 0, 1, 2}));
}

TEST(UsageTally, WithoutALogTheListsCountsAllTime) {
  UsageTally tally = tally_door_list(board_list(), 10);
  EXPECT_FALSE(tally.from_log);
  EXPECT_EQ(tally.plays, 87);
  // Equal counts stay in the list's order.
  EXPECT_EQ(tops(tally.top_doors), (Tops{{1, "Trade Wars", 40}, {1, "Chess", 40}, {3, "LORD", 7}}));
  EXPECT_TRUE(tally.top_callers.empty());
  EXPECT_EQ(unplayed(tally), (std::vector<std::string>{"4 Usurper (off)", "5 Empty"}));
  EXPECT_EQ(tops(tally_door_list(board_list(), 1).top_doors), (Tops{{1, "Trade Wars", 40}}));
}

}  // namespace
}  // namespace vestrel
