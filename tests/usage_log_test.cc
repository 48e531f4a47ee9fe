// The usage log's lines: their bytes, what reads back as a record, and a
// record cut short at any byte never read nor glued to the next.
#include "common/usage_log.h"

#include <sys/stat.h>

#include <memory>

#include "tests/test_util.h"

namespace vestrel {
namespace {

const ClockReading kEvening{2024, 5, 1, 21, 4, 3, 0};

UsageRecord record(std::string_view door_name, std::string_view caller, std::string_view graphics = "ANSI",
                   int door = 5, std::string_view node = "1", ClockReading when = kEvening) {
  return UsageRecord{when, node, door, door_name, caller, graphics};
}

struct LineCase {
  const char* name;
  UsageRecord record;
  std::string_view line;
};

TEST(UsageLogLine, FieldsBetweenTabsAndTheTimeToTheSecond) {
  const LineCase cases[] = {
      {"plain", record("Legend of the Red Dragon", "Ann Smith"),
       "2024-05-01 21:04:03\t1\t5\tLegend of the Red Dragon\tAnn Smith\tANSI\r\n"},
      {"graphics unknown, node and door of three digits",
       record("Chess", "Bo", "", 100, "123", ClockReading{1999, 12, 31, 0, 0, 59, 0}),
       "1999-12-31 00:00:59\t123\t100\tChess\tBo\t\r\n"},
      {"a tab, a line end and a Ctrl-Z in a name are blanks",
       record("Tab\tDoor\r\n",
              "A\x1a"
              "B"),
       "2024-05-01 21:04:03\t1\t5\tTab Door  \tA B\tANSI\r\n"},
      {"commas, quotes and code page 437 stay", record("\"Chess, Deluxe\" \x82", "O'Neil, Jr"),
       "2024-05-01 21:04:03\t1\t5\t\"Chess, Deluxe\" \x82\tO'Neil, Jr\tANSI\r\n"},
      {"empty names", record("", ""), "2024-05-01 21:04:03\t1\t5\t\t\tANSI\r\n"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_BYTES_EQ(c.line, usage_log_line(c.record));
  }
}

TEST(UsageLogLine, AWrittenLineReadsBackAsItsRecord) {
  for (const UsageRecord& r : {record("Legend of the Red Dragon", "Ann Smith"), record("", "", ""),
                               record("\"Chess, Deluxe\"", "O'Neil", "AVATAR", 100, "123"),
                               record("Trade Wars", "Bo", "MAX", 1, ".5", ClockReading{2024, 2, 29, 23, 59, 59, 0})}) {
    std::string line = usage_log_line(r);
    std::optional<UsageRecord> back = read_usage_line(std::string_view(line).substr(0, line.size() - 2));
    ASSERT_TRUE(back) << testing::visible(line);
    EXPECT_EQ(usage_log_line(*back), line);
  }
}

TEST(UsageLogLine, LinesThatAreNoWholeRecord) {
  const std::pair<const char*, std::string_view> cases[] = {
      {"the header", "Time\tNode\tDoor\tDoor name\tCaller\tGraphics"},
      {"five fields", "2024-05-01 21:04:03\t1\t5\tChess\tAnn"},
      {"seven fields", "2024-05-01 21:04:03\t1\t5\tChess\tAnn\tANSI\t"},
      {"a graphics word cut short", "2024-05-01 21:04:03\t1\t5\tChess\tAnn\tAN"},
      {"a graphics word in lower case", "2024-05-01 21:04:03\t1\t5\tChess\tAnn\tansi"},
      {"closed as cut short", "2024-05-01 21:04:03\t1\t5\tChess\tAnn\tANSI (cut short)"},
      {"closed as cut short after its CR", "2024-05-01 21:04:03\t1\t5\tChess\tAnn\tANSI\r (cut short)"},
      {"an empty graphics word closed", "2024-05-01 21:04:03\t1\t5\tChess\tAnn\t (cut short)"},
      {"no seconds", "2024-05-01 21:04\t1\t5\tChess\tAnn\tANSI"},
      {"the 30th of February", "2024-02-30 21:04:03\t1\t5\tChess\tAnn\tANSI"},
      {"the 29th of February 2023", "2023-02-29 21:04:03\t1\t5\tChess\tAnn\tANSI"},
      {"hour 24", "2024-05-01 24:00:00\t1\t5\tChess\tAnn\tANSI"},
      {"a T between date and time", "2024-05-01T21:04:03\t1\t5\tChess\tAnn\tANSI"},
      {"door 0", "2024-05-01 21:04:03\t1\t0\tChess\tAnn\tANSI"},
      {"door 101", "2024-05-01 21:04:03\t1\t101\tChess\tAnn\tANSI"},
      {"door with a leading zero", "2024-05-01 21:04:03\t1\t05\tChess\tAnn\tANSI"},
      {"door cut short to nothing", "2024-05-01 21:04:03\t1\t\tChess\tAnn\tANSI"},
      {"no node", "2024-05-01 21:04:03\t\t5\tChess\tAnn\tANSI"},
      {"a node that is no number", "2024-05-01 21:04:03\tone\t5\tChess\tAnn\tANSI"},
      {"NUL bytes", std::string_view("2024-05-01 21:04:03\t1\t5\tChe\0\0\tAnn\tANSI", 38)},
      {"nothing", ""},
  };
  for (const auto& [name, line] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(read_usage_line(line)) << testing::visible(line);
  }
}

// A log file in a temporary directory, read back with the reader.
struct LogFile {
  testing::TempDir dir;
  std::string path = dir / "vestrel.log";

  struct Reading {
    std::vector<std::string> records;  // each as its line
    long passed_over = 0;
  };
  Reading read() const {
    std::unique_ptr<ReadableFile> file = system_file_system().open_read(path);
    UsageLogReader reader(*file);
    Reading reading;
    while (std::optional<UsageRecord> r = reader.next()) reading.records.push_back(usage_log_line(*r));
    reading.passed_over = reader.passed_over();
    return reading;
  }
  bool append(const UsageRecord& r) { return append_usage_record(system_file_system(), path, r); }
};

TEST(UsageLogAppend, OffWhileThereIsNoLog) {
  LogFile log;
  EXPECT_FALSE(log.append(record("Chess", "Ann")));
  EXPECT_EQ(testing::list_dir(log.dir.path()), std::vector<std::string>{});
}

TEST(UsageLogAppend, AnEmptyLogGetsTheHeaderThenEachRecordALine) {
  LogFile log;
  testing::write_file(log.path, "");
  EXPECT_TRUE(log.append(record("Chess", "Ann")));
  EXPECT_TRUE(log.append(record("Go", "Bo", "RIP", 2)));
  EXPECT_BYTES_EQ(std::string(kUsageLogHeader) + "2024-05-01 21:04:03\t1\t5\tChess\tAnn\tANSI\r\n" +
                      "2024-05-01 21:04:03\t1\t2\tGo\tBo\tRIP\r\n",
                  testing::read_file(log.path));
  LogFile::Reading reading = log.read();
  EXPECT_EQ(reading.records.size(), 2u);
  EXPECT_EQ(reading.passed_over, 0) << "the header is no record, and nothing amiss";
}

TEST(UsageLogAppend, WhatTheLogEndsInDecidesWhatComesFirst) {
  const std::string whole = usage_log_line(record("Chess", "Ann"));
  const std::string next = usage_log_line(record("Go", "Bo", "RIP", 2));
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  } table[] = {
      {"a whole line", whole, whole + next},
      {"a line cut short", whole.substr(0, 30), whole.substr(0, 30) + std::string(kCutShortMark) + next},
      {"a line without its LF", whole.substr(0, whole.size() - 1),
       whole.substr(0, whole.size() - 1) + std::string(kCutShortMark) + next},
      {"a Ctrl-Z after a whole line", whole + "\x1a", whole + next},
      {"only a Ctrl-Z", "\x1a", std::string(kUsageLogHeader) + next},
      {"a line ended the Unix way", "sysop's note\n", "sysop's note\n" + next},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    LogFile log;
    testing::write_file(log.path, c.before);
    EXPECT_TRUE(log.append(record("Go", "Bo", "RIP", 2)));
    EXPECT_BYTES_EQ(c.after, testing::read_file(log.path));
  }
}

// The heart of it: a record cut at any byte (as a crash or a full disk
// leaves it), then the next node's record. Only whole records read, the cut
// one never, the next one always.
TEST(UsageLogAppend, ARecordCutAtAnyByteIsNeverReadNorGluedToTheNext) {
  const std::string first = usage_log_line(record("Chess", "Ann", ""));
  const std::string cut = usage_log_line(record("Legend of the Red Dragon", "Bo Smith", ""));
  const std::string next = usage_log_line(record("Go", "Cy", "RIP", 2));
  for (std::size_t at = 0; at <= cut.size(); ++at) {
    SCOPED_TRACE("cut after " + std::to_string(at) + " bytes: " + testing::visible(cut.substr(0, at)));
    LogFile log;
    testing::write_file(log.path, std::string(kUsageLogHeader) + first + cut.substr(0, at));
    std::vector<std::string> before = {first};
    if (at == cut.size()) before.push_back(cut);
    LogFile::Reading torn = log.read();
    EXPECT_EQ(torn.records, before);
    EXPECT_EQ(torn.passed_over, at == 0 || at == cut.size() ? 0 : 1);

    ASSERT_TRUE(log.append(record("Go", "Cy", "RIP", 2)));
    std::vector<std::string> after = before;
    after.push_back(next);
    LogFile::Reading closed = log.read();
    EXPECT_EQ(closed.records, after);
    EXPECT_EQ(closed.passed_over, at == 0 || at == cut.size() ? 0 : 1);
  }
}

TEST(UsageLogAppend, AReadOnlyLogIsRefusedNamingIt) {
  LogFile log;
  testing::write_file(log.path, "");
  chmod(log.path.c_str(), 0444);
  if (access(log.path.c_str(), W_OK) == 0) GTEST_SKIP() << "root writes read-only files";
  std::optional<Failure> failure = testing::failure_of([&] { log.append(record("Chess", "Ann")); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 70);
  EXPECT_EQ(failure->file(), log.path);
  EXPECT_EQ(testing::read_file(log.path), "");
}

TEST(UsageLogAppend, ADiskFullAtAnyByteLeavesWhatWasWrittenAndTheNextRecordWhole) {
  const std::string line = usage_log_line(record("Chess", "Ann"));
  for (std::size_t room = 0; room < line.size(); ++room) {
    SCOPED_TRACE(std::to_string(room) + " bytes of room");
    LogFile log;
    testing::write_file(log.path, std::string(kUsageLogHeader));
    testing::FaultyFileSystem full(system_file_system());
    full.disk_space = room;
    EXPECT_FAILURE(61, append_usage_record(full, log.path, record("Chess", "Ann")));
    EXPECT_BYTES_EQ(std::string(kUsageLogHeader) + line.substr(0, room), testing::read_file(log.path));
    ASSERT_TRUE(log.append(record("Go", "Cy", "RIP", 2)));
    EXPECT_EQ(log.read().records, std::vector<std::string>{usage_log_line(record("Go", "Cy", "RIP", 2))});
  }
}

TEST(UsageLogReader, ReadsAcrossBlocksPassesOverLongLinesAndTakesUnixLineEnds) {
  LogFile log;
  std::string bytes(kUsageLogHeader);
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    std::string line = usage_log_line(record("Door number " + std::to_string(i), "Caller " + std::to_string(i % 7)));
    expected.push_back(line);
    if (i % 2) line.erase(line.size() - 2, 1);  // LF alone
    bytes += line;
    if (i == 1000) bytes += std::string(200'000, 'x') + "\r\n";
  }
  bytes += "2024-05-01 21:";  // cut short at the end
  testing::write_file(log.path, bytes);
  LogFile::Reading reading = log.read();
  EXPECT_EQ(reading.records, expected);
  EXPECT_EQ(reading.passed_over, 2);
}

// A line longer than any record can be is passed over wherever it falls
// among the reader's blocks: whole in one, or found long before its end.
TEST(UsageLogReader, ALineLongerThanAnyRecordIsPassedOverWhereverItFalls) {
  std::string long_line = usage_log_line(record(std::string(66'000, 'D'), "Ann"));
  std::string short_line = usage_log_line(record("Chess", "Bob"));
  // Right after the header, and starting a little before the first 64 KiB end.
  std::size_t near_block_end = (65'000 - kUsageLogHeader.size()) / short_line.size();
  for (std::size_t before : {std::size_t(0), near_block_end}) {
    SCOPED_TRACE(before);
    LogFile log;
    std::string bytes(kUsageLogHeader);
    for (std::size_t i = 0; i < before; ++i) bytes += short_line;
    bytes += long_line + short_line;
    testing::write_file(log.path, bytes);
    LogFile::Reading reading = log.read();
    EXPECT_EQ(reading.records, std::vector<std::string>(before + 1, short_line));
    EXPECT_EQ(reading.passed_over, 1);
  }
}

}  // namespace
}  // namespace vestrel
