// Whole runs of vestrel with the usage log on, off, and failing: the log's
// bytes after each run, the stamp and the menus whatever the log does.
#include "builder/usage_logging.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "common/usage_log.h"
#include "tests/test_util.h"
#include "tests/vestrel_board.h"

namespace vestrel {
namespace {

using testing::door_list_bytes;
using testing::DoorLines;

std::string door_sys(std::string_view name, std::string_view graphics) {
  std::string bytes;
  for (int line = 1; line <= 52; ++line) {
    std::string value = "v" + std::to_string(line);
    if (line == 10) value = name;
    if (line == 20) value = graphics;
    bytes += value + "\r\n";
  }
  return bytes;
}

std::vector<DoorLines> three_doors() {
  return {{"Legend of the Red Dragon"}, {"\"Chess, Deluxe\"", "** OFF LINE **"}, {"Tab\tDoor O'Neil"}};
}

// The line the board's clock gives a record.
std::string logged(std::string_view node, int door, std::string_view name, std::string_view caller,
                   std::string_view graphics) {
  return "1995-03-03 10:41:07\t" + std::string(node) + "\t" + std::to_string(door) + "\t" + std::string(name) + "\t" +
         std::string(caller) + "\t" + std::string(graphics) + "\r\n";
}

struct RunCase {
  const char* name;
  std::string tail;
  std::string caller;    // DOOR.SYS line 10
  std::string graphics;  // DOOR.SYS line 20
  std::string logged;    // what the run adds to an empty log
  bool warns = false;    // the sysop is told of it (run_driver_test says how)
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

const std::string kHeader(kUsageLogHeader);

const RunCase kRuns[] = {
    {"a stamp", "*01", "Ann Smith", "GR", kHeader + logged("1", 1, "Legend of the Red Dragon", "Ann Smith", "ANSI")},
    {"node 12, no graphics", "#12 *01", "Ann Smith", "NG",
     kHeader + logged("12", 1, "Legend of the Red Dragon", "Ann Smith", "ASCII")},
    {"seven bits", "*01", "Ann", "7E", kHeader + logged("1", 1, "Legend of the Red Dragon", "Ann", "ASCII")},
    {"a RIP caller", "*01", "Ann", "RIP", kHeader + logged("1", 1, "Legend of the Red Dragon", "Ann", "RIP")},
    // The door is told GR, and so is the log: it says what the door ran in.
    {"a RIP caller at a door that knows no RIP", "*01 /NR", "Ann", "RIP",
     kHeader + logged("1", 1, "Legend of the Red Dragon", "Ann", "ANSI")},
    {"a mode the log does not know", "*01", "Ann", "HTML",
     kHeader + logged("1", 1, "Legend of the Red Dragon", "Ann", "")},
    {"a door name with a tab, a quote and an apostrophe", "*03", "Ann", "GR",
     kHeader + logged("1", 3, "Tab Door O'Neil", "Ann", "ANSI")},
    {"a caller with a tab, commas and quotes", "*01", "\"Ann\tO'Neil, Jr\"", "GR",
     kHeader + logged("1", 1, "Legend of the Red Dragon", "AnnO'Neil Jr", "ANSI")},
    {"a caller in markup", "*01", "@0C@|1U<>\x1b[2J!x", "GR",
     kHeader + logged("1", 1, "Legend of the Red Dragon", "0C1U[2Jx", "ANSI")},
    {"a caller who names himself off line", "*01", "** OFF LINE **", "GR",
     kHeader + logged("1", 1, "Legend of the Red Dragon", "OFF LINE", "ANSI")},
    // No blank stamped over a name, and no use logged for nobody.
    {"a caller without a name", "*01", "", "GR", "", true},
    {"an off-line door", "*02", "Ann", "GR", ""},
    {"Init mode", "", "Ann", "GR", ""},
    {"a door past the end of the list", "*04", "Ann", "GR", "", true},
    {"a tail without a door", "/NR", "Ann", "GR", "", true},
};

class LoggedRun : public ::testing::TestWithParam<RunCase> {
 protected:
  LoggedRun() {
    board.write("work/vestrel.dat", door_list_bytes(three_doors()));
    board.write("DOOR.SYS", door_sys(GetParam().caller, GetParam().graphics));
  }
  testing::Board board;
};

TEST_P(LoggedRun, TheLogHoldsTheStampAsMade) {
  const RunCase& c = GetParam();
  board.node_file({board.dir / "work", board.dir / "DOOR.SYS", board.dir / "menus/vl.rip", board.dir / "menus/vl.bbs"},
                  "vlcfg.012");
  board.write("work/vestrel.log", "");
  testing::VestrelRun run = board.run(c.tail);
  EXPECT_EQ(run.err.starts_with("vestrel: warning: "), c.warns) << run.err;
  EXPECT_TRUE(run.screen.ends_with("Complete !!\n")) << run.screen;
  EXPECT_BYTES_EQ(c.logged, board.read("work/vestrel.log"));
  if (c.logged.empty()) return;
  // The record names what the list now holds for the door.
  std::optional<UsageRecord> r = read_usage_line(
      std::string_view(c.logged).substr(kHeader.size()).substr(0, c.logged.size() - kHeader.size() - 2));
  ASSERT_TRUE(r);
  Channels channels(system_file_system());
  DoorList list = read_door_list(channels, board.dir / "work/vestrel.dat");
  EXPECT_EQ(list.door(r->door).last_user, r->caller);
  EXPECT_EQ(list.door(r->door).times_used, 1);
}

TEST_P(LoggedRun, WithoutALogNoneIsMadeAndTheRunIsAsBefore) {
  const RunCase& c = GetParam();
  board.node_file({board.dir / "work", board.dir / "DOOR.SYS", board.dir / "menus/vl.rip", board.dir / "menus/vl.bbs"},
                  "vlcfg.012");
  testing::VestrelRun without = board.run(c.tail);
  std::string list = board.read("work/vestrel.dat"), bbs = board.read("menus/vl.bbs");
  std::vector<std::string> work = {"vestrel.dat", "vestrel.lck"};
  if (c.warns) work.insert(work.begin() + 1, "vestrel.err");
  EXPECT_EQ(testing::list_dir(board.dir / "work"), work);

  // The same run again with the log on shows and writes the same.
  testing::Board logged;
  logged.clock = board.clock;
  logged.node_file(
      {logged.dir / "work", logged.dir / "DOOR.SYS", logged.dir / "menus/vl.rip", logged.dir / "menus/vl.bbs"},
      "vlcfg.012");
  logged.write("work/vestrel.dat", door_list_bytes(three_doors()));
  logged.write("DOOR.SYS", door_sys(c.caller, c.graphics));
  logged.write("work/vestrel.log", "");
  testing::VestrelRun with = logged.run(c.tail);
  EXPECT_EQ(with.screen, without.screen);
  EXPECT_EQ(logged.read("work/vestrel.dat"), list);
  EXPECT_EQ(logged.read("menus/vl.bbs"), bbs);
}

INSTANTIATE_TEST_SUITE_P(Runs, LoggedRun, ::testing::ValuesIn(kRuns), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// A node whose host writes DOOR32.SYS logs its real name and emulation word.
TEST(LoggedDoor32Run, TheCallerAndEmulationFromDoor32Sys) {
  const std::pair<const char*, const char*> emulations[] = {{"0", "ASCII"}, {"1", "ANSI"}, {"2", "AVATAR"},
                                                            {"3", "RIP"},   {"4", "MAX"},  {"9", ""}};
  for (auto [emulation, word] : emulations) {
    SCOPED_TRACE(emulation);
    testing::Board board;
    board.write("work/vestrel.dat", door_list_bytes(three_doors()));
    board.write("DOOR32.SYS", std::string("2\r\n7\r\n38400\r\nA BBS\r\n12\r\nAnn Smith\r\nannie\r\n100\r\n45\r\n") +
                                  emulation + "\r\n1\r\n");
    board.node_file(
        {board.dir / "work", board.dir / "DOOR32.SYS", board.dir / "menus/vl.rip", board.dir / "menus/vl.bbs"},
        "vlcfg.001");
    board.write("work/vestrel.log", "");
    testing::VestrelRun run = board.run("*01");
    EXPECT_EQ(run.err, "");
    EXPECT_BYTES_EQ(kHeader + logged("1", 1, "Legend of the Red Dragon", "Ann Smith", word),
                    board.read("work/vestrel.log"));
  }
}

// A log that cannot be written costs the record, never the stamp nor the menus.
struct LogFault : ::testing::Test {
  LogFault() {
    board.write("work/vestrel.dat", door_list_bytes(three_doors()));
    board.write("DOOR.SYS", door_sys("Ann Smith", "GR"));
  }
  void expect_stamp_and_menus(const testing::VestrelRun& run) {
    EXPECT_TRUE(run.screen.ends_with(testing::closing(" 1 "))) << run.screen;
    EXPECT_EQ(run.screen.find(" error"), std::string::npos) << run.screen;
    Channels channels(system_file_system());
    EXPECT_EQ(read_door_list(channels, board.dir / "work/vestrel.dat").door(1).last_user, "Ann Smith");
    EXPECT_NE(board.read("menus/vl.bbs").find("Ann Smith"), std::string::npos);
  }
  testing::Board board;
};

TEST_F(LogFault, AReadOnlyLogIsReportedAndTheRunGoesOn) {
  board.write("work/vestrel.log", kHeader);
  chmod((board.dir / "work/vestrel.log").c_str(), 0444);
  if (access((board.dir / "work/vestrel.log").c_str(), W_OK) == 0) GTEST_SKIP() << "root writes read-only files";
  testing::VestrelRun run = board.run("*01");
  EXPECT_EQ(run.err, "vestrel: Permission denied (error 70), file " +
                         (board.dir.path() / "work" / "vestrel.log").string() + "\n");
  expect_stamp_and_menus(run);
  EXPECT_EQ(board.read("work/vestrel.log"), kHeader);
}

TEST_F(LogFault, ALogThatIsADirectoryIsReportedAndTheRunGoesOn) {
  std::filesystem::create_directory(board.dir / "work/vestrel.log");
  testing::VestrelRun run = board.run("*01");
  EXPECT_EQ(run.err, "vestrel: Path/File access error (error 75), file " +
                         (board.dir.path() / "work" / "vestrel.log").string() + "\n");
  expect_stamp_and_menus(run);
  // Told in the failure file too, as every failure of a run is.
  std::string failures = board.read("work/vestrel.err");
  EXPECT_NE(
      failures.find("Path/File access error (error 75), file " + (board.dir.path() / "work" / "vestrel.log").string()),
      std::string::npos)
      << failures;
}

// The real file system, but the usage log's disk is full after room bytes.
class LogDiskFull : public testing::ForwardingFileSystem {
 public:
  explicit LogDiskFull(std::size_t room) : ForwardingFileSystem(system_file_system()) { full_.disk_space = room; }
  std::unique_ptr<WritableFile> open_append(std::string_view p) override {
    if (!p.ends_with(kUsageLogName)) return real_.open_append(p);
    return full_.open_append(p);
  }

 private:
  testing::FaultyFileSystem full_{real_};
};

// The disk fills at each byte of the record: the stamp, the menus, and what
// the log held stay; the next run's record reads whole after the cut one.
TEST_F(LogFault, ADiskFullAtEachByteOfTheRecord) {
  const std::string record = logged("1", 1, "Legend of the Red Dragon", "Ann Smith", "ANSI");
  for (std::size_t room = 0; room < record.size(); ++room) {
    SCOPED_TRACE(std::to_string(room) + " bytes of room for the record");
    board.write("work/vestrel.dat", door_list_bytes(three_doors()));
    board.write("work/vestrel.log", kHeader);
    LogDiskFull full(room);
    testing::VestrelRun run = board.run("*01", &full);
    EXPECT_EQ(run.err,
              "vestrel: Disk full (error 61), file " + (board.dir.path() / "work" / "vestrel.log").string() + "\n");
    expect_stamp_and_menus(run);
    EXPECT_BYTES_EQ(kHeader + record.substr(0, room), board.read("work/vestrel.log"));

    board.run("*01");
    std::unique_ptr<ReadableFile> file = system_file_system().open_read(board.dir / "work/vestrel.log");
    UsageLogReader reader(*file);
    std::optional<UsageRecord> r = reader.next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->caller, "Ann Smith");
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.passed_over(), room == 0 ? 0 : 1);
  }
}

}  // namespace
}  // namespace vestrel
