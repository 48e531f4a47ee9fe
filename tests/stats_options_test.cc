// vlstats's command line read into its options, and what it refuses.
#include "stats/stats_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestrel {
namespace {

StatsOptions parsed(std::vector<std::string> args) {
  ParsedStatsArgs result = parse_stats_options(args);
  EXPECT_TRUE(result.options) << result.error;
  return result.options.value_or(StatsOptions{});
}

TEST(StatsOptions, NothingGivenCountsAllTimeTopTenOfNodeOneToTheScreen) {
  StatsOptions options = parsed({});
  EXPECT_EQ(options.mode, StatsMode::kRun);
  EXPECT_EQ(options.node, 1);
  EXPECT_EQ(options.period.kind, PeriodKind::kAllTime);
  EXPECT_EQ(options.top, 10);
  EXPECT_FALSE(options.any_file());
}

TEST(StatsOptions, PeriodsTopNodeAndFiles) {
  StatsOptions options = parsed({"--days", "30", "--top=5", "#03", "--text", "TOP.BBS", "--html=top.html"});
  EXPECT_EQ(options.period.kind, PeriodKind::kLastDays);
  EXPECT_EQ(options.period.days, 30);
  EXPECT_EQ(options.top, 5);
  EXPECT_EQ(options.node, 3);
  EXPECT_EQ(options.text_file, "TOP.BBS");
  EXPECT_EQ(options.html_file, "top.html");
  EXPECT_TRUE(options.any_file());

  StatsOptions month = parsed({"--month", "2024-02", "--ansi", "TOP.ANS", "--log", "old.log"});
  EXPECT_EQ(month.log_file, "old.log");
  EXPECT_FALSE(parsed({"--log", "old.log"}).any_file());
  EXPECT_EQ(month.period.kind, PeriodKind::kMonth);
  EXPECT_EQ(month.period.year, 2024);
  EXPECT_EQ(month.period.month, 2);
  EXPECT_EQ(month.ansi_file, "TOP.ANS");

  EXPECT_EQ(parsed({"--this-month"}).period.kind, PeriodKind::kThisMonth);
  EXPECT_EQ(parsed({"--all"}).period.kind, PeriodKind::kAllTime);
  EXPECT_EQ(parsed({"--help", "--bogus"}).mode, StatsMode::kHelp);
  EXPECT_EQ(parsed({"--version"}).mode, StatsMode::kVersion);
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> args;
  const char* error;
};

TEST(StatsOptions, Refused) {
  const RefusedCase cases[] = {
      {"unknown", {"--bogus"}, "unknown option --bogus"},
      {"two periods", {"--days", "7", "--this-month"}, "more than one period given"},
      {"days not a number", {"--days", "7x"}, "--days needs a number of days, 1 or more"},
      {"no days", {"--days=0"}, "--days needs a number of days, 1 or more"},
      {"month without its day part", {"--month", "2024"}, "--month needs a month as YYYY-MM"},
      {"month 13", {"--month", "2024-13"}, "--month 2024-13: there is no month 13 (01 to 12)"},
      {"month 00", {"--month=2024-00"}, "--month 2024-00: there is no month 00 (01 to 12)"},
      {"year 0000", {"--month", "0000-05"}, "--month 0000-05: there is no year 0000"},
      {"a sign in the month", {"--month", "2024--1"}, "--month needs a month as YYYY-MM"},
      {"a sign in the year", {"--month", "+202-01"}, "--month needs a month as YYYY-MM"},
      {"top past 100", {"--top", "101"}, "--top needs a number from 1 to 100"},
      {"a value missing at the end", {"--text"}, "--text needs FILE"},
      {"an empty file", {"--ansi="}, "--ansi needs a file name"},
      {"a file twice", {"--html", "a", "--html", "b"}, "--html given twice"},
      {"a flag with a value", {"--all=yes"}, "--all takes no value"},
      {"two nodes", {"#1", "#2"}, "more than one node named: #2"},
      {"a word", {"TOP.BBS"}, "not an option nor a node (#nn): TOP.BBS"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ParsedStatsArgs result = parse_stats_options(c.args);
    EXPECT_FALSE(result.options);
    EXPECT_EQ(result.error, c.error);
  }
}

TEST(StatsOptions, UsageNamesEveryOption) {
  std::string usage = stats_usage_text();
  EXPECT_TRUE(usage.starts_with("Usage: vlstats [OPTION]... [#nn]\n"));
  for (const char* option : {"--days N", "--this-month", "--month YYYY-MM", "--all", "--top N", "--text FILE",
                             "--ansi FILE", "--html FILE", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace vestrel
