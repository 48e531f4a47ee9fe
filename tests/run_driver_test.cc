// Whole runs of vestrel on a temporary board: what the console shows, what
// reaches the disk, and what every failure leaves behind.
#include "builder/run_driver.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>

#include "builder/failure_file.h"
#include "builder/menu_writer.h"
#include "common/drop_file.h"
#include "common/node_config.h"
#include "common/number_text.h"
#include "tests/test_util.h"
#include "tests/vestrel_board.h"

namespace vestrel {
namespace {

using testing::Board;
using testing::closing;
using testing::door_list_bytes;
using testing::DoorLines;
using testing::kBanner;
using testing::kUsage;

// The eleven doors of the golden menus, and a DOOR.SYS of the published layout.
std::string eleven_doors() { return testing::fixture("menus/eleven.dat"); }

std::string door_sys(std::string_view graphics = "GR", std::string_view name = "Ann Caller") {
  std::string bytes;
  for (int line = 1; line <= 52; ++line) {
    std::string value = "v" + std::to_string(line);
    if (line == 2) value = "28800";
    if (line == 10) value = name;
    if (line == 20) value = graphics;
    bytes += value + "\r\n";
  }
  return bytes;
}

const std::string kOldMenu = "old menu\r\n";

// A board with eleven doors, a DOOR.SYS and menus from an earlier run.
struct Vestrel : ::testing::Test {
  Vestrel() {
    board.write("work/vestrel.dat", eleven_doors());
    board.write("DOOR.SYS", door_sys());
    board.write("menus/vl.rip", kOldMenu);
    board.write("menus/vl.bbs", kOldMenu);
  }
  void expect_menus_not_rebuilt() {
    EXPECT_EQ(board.read("menus/vl.rip"), kOldMenu);
    EXPECT_EQ(board.read("menus/vl.bbs"), kOldMenu);
    EXPECT_EQ(testing::list_dir(board.dir.path() / "menus"), (std::vector<std::string>{"vl.bbs", "vl.rip"}));
  }
  Board board;
};

TEST_F(Vestrel, InitModeRebuildsTheMenusAndStampsNothing) {
  testing::VestrelRun run = board.run("");
  EXPECT_EQ(run.screen,
            std::string(kUsage) + std::string(kBanner) + ".." + ".." + std::string(11, '.') + closing(" 0 "));
  EXPECT_EQ(run.err, "");
  EXPECT_BYTES_EQ(eleven_doors(), board.read("work/vestrel.dat"));
  EXPECT_BYTES_EQ(testing::fixture("menus/eleven.rip"), board.read("menus/vl.rip"));
  EXPECT_BYTES_EQ(testing::fixture("menus/eleven.bbs"), board.read("menus/vl.bbs"));
  EXPECT_BYTES_EQ(door_sys(), board.read("DOOR.SYS"));
}

TEST_F(Vestrel, DoorModeStampsAdjustsAndRebuilds) {
  board.write("DOOR.SYS", door_sys("RIP"));
  board.node_file(
      {board.dir / "work", board.dir / "DOOR.SYS", board.dir / "menus/vl.rip", board.dir / "menus/vl.bbs", "y"},
      "vlcfg.002");
  testing::VestrelRun run = board.run("*05 #02 /NR");
  EXPECT_EQ(run.screen, std::string(kBanner) + ".." + std::string(52, '.') + "Setting RIP to GR\n" +
                            std::string(52, '.') + ".." + std::string(11, '.') + closing(" 5 "));
  EXPECT_EQ(run.err, "");
  EXPECT_BYTES_EQ(door_sys("GR"), board.read("DOOR.SYS"));

  Channels channels(system_file_system());
  DoorList list = read_door_list(channels, board.dir / "work/vestrel.dat");
  DoorList before = read_door_list(channels, testing::fixture_path("menus/eleven.dat"));
  ASSERT_EQ(list.count, 11);
  EXPECT_EQ(list.door(5).last_user, "Ann Caller");
  EXPECT_EQ(list.door(5).times_used, before.door(5).times_used + 1);
  EXPECT_EQ(list.door(5).date, "03-03");
  EXPECT_EQ(list.door(5).time, "10:41");
  for (int i : {1, 4, 6, 11}) EXPECT_EQ(list.door(i), before.door(i)) << "door " << i;

  // Node 2's menus: the clear-screen option, and door 5's new values.
  std::string rip = board.read("menus/vl.rip");
  EXPECT_TRUE(rip.starts_with("@0B@ @CLS@\r\n@NOPAUSE@\r\n"));
  EXPECT_NE(rip.find("<>Operation Overkill II    Ann Caller"), std::string::npos);
  EXPECT_NE(board.read("menus/vl.bbs").find("@0F@5 Operation Overkill II   Ann Caller"), std::string::npos);
}

TEST_F(Vestrel, TailWithoutADoorStillAdjustsAndRebuilds) {
  board.write("DOOR.SYS", door_sys("RIP"));
  testing::VestrelRun run = board.run("/NR");
  EXPECT_TRUE(run.screen.ends_with(closing(" 0 "))) << run.screen;
  EXPECT_BYTES_EQ(door_sys("GR"), board.read("DOOR.SYS"));
  EXPECT_BYTES_EQ(eleven_doors(), board.read("work/vestrel.dat"));
  EXPECT_BYTES_EQ(testing::fixture("menus/eleven.rip"), board.read("menus/vl.rip"));
}

// A host that deletes the drop file after the door rebuilds a node's menus
// by naming the node alone: as Init mode, without the usage text or a caller.
TEST_F(Vestrel, NodeAloneRebuildsThatNodesMenusWithoutADropFile) {
  std::filesystem::remove(board.dir / "DOOR.SYS");
  board.node_file({board.dir / "work", board.dir / "DOOR.SYS", board.dir / "menus/n2.rip", board.dir / "menus/n2.bbs"},
                  "vlcfg.002");
  for (std::string_view tail : {"#02", "#02   ", "#002"}) {
    SCOPED_TRACE(testing::visible(tail));
    std::filesystem::remove(board.dir / "menus/n2.rip");
    std::filesystem::remove(board.dir / "menus/n2.bbs");
    testing::VestrelRun run = board.run(tail);
    EXPECT_EQ(run.screen, std::string(kBanner) + ".." + ".." + std::string(11, '.') + closing(" 0 "));
    EXPECT_EQ(run.err, "");
    EXPECT_BYTES_EQ(testing::fixture("menus/eleven.rip"), board.read("menus/n2.rip"));
    EXPECT_BYTES_EQ(testing::fixture("menus/eleven.bbs"), board.read("menus/n2.bbs"));
    EXPECT_BYTES_EQ(eleven_doors(), board.read("work/vestrel.dat"));
    EXPECT_FALSE(board.exists("DOOR.SYS"));
  }
  // Node 1's menus are not touched.
  EXPECT_EQ(board.read("menus/vl.rip"), kOldMenu);
  EXPECT_EQ(board.read("menus/vl.bbs"), kOldMenu);
}

TEST_F(Vestrel, NodeAloneLeavesADropFileThatIsThereAlone) {
  board.write("DOOR.SYS", door_sys("RIP"));
  testing::VestrelRun run = board.run("#01");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.screen, std::string(kBanner) + ".." + ".." + std::string(11, '.') + closing(" 0 "));
  EXPECT_BYTES_EQ(door_sys("RIP"), board.read("DOOR.SYS"));
  EXPECT_BYTES_EQ(testing::fixture("menus/eleven.rip"), board.read("menus/vl.rip"));
}

// Anything beside the node, or a node of one digit, is door mode as before.
TEST_F(Vestrel, NodeWithAnythingMoreIsStillDoorMode) {
  std::filesystem::remove(board.dir / "DOOR.SYS");
  for (std::string_view tail : {"#1", "#01 /NR", "#01*"}) {
    SCOPED_TRACE(tail);
    testing::VestrelRun run = board.run(tail);
    EXPECT_EQ(run.screen, std::string(kBanner) + ".. error\n");
    EXPECT_EQ(run.err, "vestrel: File not found (error 53), file " + board.dir / "DOOR.SYS" + "\n");
    expect_menus_not_rebuilt();
  }
}

TEST_F(Vestrel, OffLineDoorIsStillReportedUpdated) {
  std::vector<DoorLines> doors = {{"Chess"}, {"Go", "** OFF LINE **", 3}};
  board.write("work/vestrel.dat", door_list_bytes(doors));
  testing::VestrelRun run = board.run("*02");
  EXPECT_TRUE(run.screen.ends_with(closing(" 2 ")));
  EXPECT_EQ(board.read("work/vestrel.dat"), door_list_bytes(doors));
  EXPECT_NE(board.read("menus/vl.rip").find("<>SL^M\r\n"), std::string::npos);
}

TEST_F(Vestrel, DoorNumbersPrintAsReals) {
  EXPECT_TRUE(board.run("*.5").screen.ends_with(closing(" .5 ")));
  EXPECT_TRUE(board.run("*100").screen.ends_with(closing(" 100 ")));
  EXPECT_BYTES_EQ(eleven_doors(), board.read("work/vestrel.dat"));
}

// Each failure: what the console shows, the reason, and what stays on disk.
TEST_F(Vestrel, MissingNodeFileErrsRightAfterTheBanner) {
  testing::VestrelRun run = board.run("*05 #07");
  EXPECT_EQ(run.screen, std::string(kBanner) + " error\n");
  // The second line is failure_file_test's.
  EXPECT_TRUE(run.err.starts_with("vestrel: File not found (error 53), file vlcfg.007\nvestrel: no node file "))
      << run.err;
  EXPECT_BYTES_EQ(eleven_doors(), board.read("work/vestrel.dat"));
  expect_menus_not_rebuilt();
}

TEST_F(Vestrel, NodeFileOfThreeLinesErrsBeforeTheDots) {
  board.node_file({board.dir / "work", board.dir / "DOOR.SYS", board.dir / "menus/vl.rip"});
  testing::VestrelRun run = board.run("");
  EXPECT_EQ(run.screen, std::string(kUsage) + std::string(kBanner) + " error\n");
  EXPECT_EQ(run.err, "vestrel: Input past end of file (error 62), file vlcfg.001\n");
  expect_menus_not_rebuilt();
}

TEST_F(Vestrel, MissingDropFileStopsDoorModeBeforeTheList) {
  std::filesystem::remove(board.dir / "DOOR.SYS");
  testing::VestrelRun run = board.run("*05 /NR");
  EXPECT_EQ(run.screen, std::string(kBanner) + ".. error\n");
  EXPECT_EQ(run.err, "vestrel: File not found (error 53), file " + board.dir / "DOOR.SYS" + "\n");
  EXPECT_BYTES_EQ(eleven_doors(), board.read("work/vestrel.dat"));
  expect_menus_not_rebuilt();
}

TEST_F(Vestrel, MissingDoorListErrs) {
  std::filesystem::remove(board.dir / "work/vestrel.dat");
  testing::VestrelRun run = board.run("");
  EXPECT_TRUE(run.screen.ends_with(std::string(kBanner) + ".. error\n")) << run.screen;
  EXPECT_EQ(run.err,
            "vestrel: File not found (error 53), file " + (board.dir.path() / "work" / "vestrel.dat").string() + "\n");
  EXPECT_FALSE(board.exists("work/vestrel.dat"));
  expect_menus_not_rebuilt();
}

TEST_F(Vestrel, ListCutInsideARecordIsLeftAndMenusStay) {
  std::string cut = eleven_doors().substr(0, eleven_doors().size() - 9);
  board.write("work/vestrel.dat", cut);
  board.write("DOOR.SYS", door_sys("RIP"));
  testing::VestrelRun run = board.run("*01 /NR");
  // DOOR.SYS was rewritten before the list was read, and stays rewritten.
  EXPECT_EQ(run.screen, std::string(kBanner) + ".." + std::string(52, '.') + "Setting RIP to GR\n" +
                            std::string(52, '.') + " error\n");
  EXPECT_EQ(run.err, "vestrel: Input past end of file (error 62), file " +
                         (board.dir.path() / "work" / "vestrel.dat").string() + ", door 11\n");
  EXPECT_BYTES_EQ(door_sys("GR"), board.read("DOOR.SYS"));
  EXPECT_BYTES_EQ(cut, board.read("work/vestrel.dat"));
  expect_menus_not_rebuilt();
}

TEST_F(Vestrel, MoreThanHundredDoorsAreRefused) {
  std::string list = door_list_bytes(std::vector<DoorLines>(101, DoorLines{"Door"}));
  board.write("work/vestrel.dat", list);
  testing::VestrelRun run = board.run("");
  EXPECT_TRUE(run.screen.ends_with(".. error\n"));
  EXPECT_EQ(run.err, "vestrel: Subscript out of range (error 9), file " +
                         (board.dir.path() / "work" / "vestrel.dat").string() + ", door 101\n");
  EXPECT_BYTES_EQ(list, board.read("work/vestrel.dat"));
  expect_menus_not_rebuilt();
}

TEST_F(Vestrel, MenuInAMissingDirectoryKeepsTheStampButNotTheMenus) {
  board.node_file({board.dir / "work", board.dir / "DOOR.SYS", board.dir / "menus/vl.rip", board.dir / "gone/vl.bbs"});
  testing::VestrelRun run = board.run("*03");
  EXPECT_EQ(run.screen, std::string(kBanner) + ".." + std::string(52, '.') + ".. error\n");
  EXPECT_EQ(run.err, "vestrel: Path not found (error 76), file " + board.dir / "gone/vl.bbs" + "\n");
  EXPECT_NE(board.read("work/vestrel.dat").find("\r\nAnn Caller\r\n"), std::string::npos);
  expect_menus_not_rebuilt();
}

// Paths as DOS takes them, alike on every system: each directory on the
// way must be there, ".." included; a report names the file as the node
// file names its directory.
struct PathCase {
  const char* name;
  const char* work;            // the work directory: the board's path and this, or this alone where it has a drive
  const char* made_directory;  // in the board's work directory, or ""
  const char* report;          // "{board}" is the board's path
};

const PathCase kPathCases[] = {
    {"DotDotThroughAMissingDirectory", "\\NOSUCH\\..\\work", "",
     "Path not found (error 76), file {board}\\NOSUCH\\..\\work\\vestrel.dat"},
    {"MissingDrive", "Q:work", "", "Path not found (error 76), file Q:work\\vestrel.dat"},
    {"LockFileIsADirectory", "\\work", "vestrel.lck",
     "Path/File access error (error 75), file {board}\\work\\vestrel.lck"},
};

struct VestrelPaths : Vestrel, ::testing::WithParamInterface<PathCase> {};

TEST_P(VestrelPaths, FailBeforeTheListIsStamped) {
  const PathCase& c = GetParam();
  std::string work = c.work;
  if (work.find(':') == std::string::npos) work = board.dir.path().string() + work;
  if (*c.made_directory) std::filesystem::create_directory(board.dir.path() / "work" / c.made_directory);
  board.node_file({work, board.dir / "DOOR.SYS", board.dir / "menus/vl.rip", board.dir / "menus/vl.bbs"});
  testing::VestrelRun run = board.run("*03");
  std::string report = c.report;
  if (std::size_t at = report.find("{board}"); at != std::string::npos)
    report.replace(at, 7, board.dir.path().string());
  EXPECT_EQ(run.screen, std::string(kBanner) + ".." + std::string(52, '.') + " error\n");
  EXPECT_EQ(run.err, "vestrel: " + report + "\n");
  EXPECT_BYTES_EQ(eleven_doors(), board.read("work/vestrel.dat"));
  expect_menus_not_rebuilt();
}

INSTANTIATE_TEST_SUITE_P(Paths, VestrelPaths, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vestrel, DiskFullWhileWritingTheListKeepsTheOldList) {
  testing::FaultyFileSystem faulty(system_file_system());
  faulty.disk_space = 300;
  testing::VestrelRun run = board.run("*03", &faulty);
  EXPECT_EQ(run.screen, std::string(kBanner) + ".." + std::string(52, '.') + ". error\n");
  EXPECT_EQ(run.err,
            "vestrel: Disk full (error 61), file " + (board.dir.path() / "work" / "vestrel.dat").string() + "\n");
  EXPECT_BYTES_EQ(eleven_doors(), board.read("work/vestrel.dat"));
  EXPECT_EQ(testing::list_dir(board.dir / "work"), (std::vector<std::string>{"vestrel.dat", "vestrel.lck"}));
  expect_menus_not_rebuilt();
}

TEST_F(Vestrel, DiskFullWhileWritingAMenuKeepsBothOldMenus) {
  testing::FaultyFileSystem faulty(system_file_system());
  faulty.disk_space = eleven_doors().size() + 1000;
  testing::VestrelRun run = board.run("", &faulty);
  EXPECT_TRUE(run.screen.ends_with(" error\n"));
  EXPECT_EQ(run.err, "vestrel: Disk full (error 61), file " + board.dir / "menus/vl.rip" + "\n");
  expect_menus_not_rebuilt();
}

// However far the disk lets the menus get, a run that fails leaves both old
// menus, never a new RIP menu beside an old text menu.
TEST_F(Vestrel, DiskFullAtAnyPointOfTheMenusKeepsBothOld) {
  bool text_menu_failed = false;
  for (std::size_t space = eleven_doors().size();; space += 61) {
    SCOPED_TRACE("disk space " + std::to_string(space));
    testing::FaultyFileSystem faulty(system_file_system());
    faulty.disk_space = space;
    testing::VestrelRun run = board.run("", &faulty);
    if (!run.screen.ends_with(" error\n")) break;
    text_menu_failed |= run.err.find("vl.bbs") != std::string::npos;
    expect_menus_not_rebuilt();
  }
  EXPECT_TRUE(text_menu_failed) << "the sweep never reached the text menu";
}

TEST_F(Vestrel, ListLockedByAnotherNodeErrs) {
  testing::VestrelRun run;
  {
    testing::OtherNodeHoldingLock other(board.dir / "work/vestrel.dat");
    run = board.run("*03");
  }
  EXPECT_EQ(run.screen, std::string(kBanner) + ".." + std::string(52, '.') + " error\n");
  // The lock file named as the node file names the work directory.
  EXPECT_EQ(run.err, "vestrel: Permission denied (error 70), file " +
                         (board.dir.path() / "work" / "vestrel.lck").string() + "\n");
  EXPECT_BYTES_EQ(eleven_doors(), board.read("work/vestrel.dat"));
  expect_menus_not_rebuilt();
  // Once the other node is done, the next run goes through.
  EXPECT_EQ(board.run("*03").err, "");
  EXPECT_NE(board.read("work/vestrel.dat").find("\r\nAnn Caller\r\n"), std::string::npos);
}

TEST_F(Vestrel, NodesAtOnceLoseNoStamp) {
  // Eight nodes share the work directory and the menus, ten runs each on door 4.
  constexpr int kNodes = 8;
  constexpr int kRunsEach = 10;
  board.lock_timeout = std::chrono::milliseconds(30'000);
  EXPECT_TRUE(testing::all_at_once(kNodes, [&](int) {
    for (int run = 0; run < kRunsEach; ++run) {
      if (!board.run("*04").err.empty()) return false;
    }
    return true;
  }));
  Channels channels(system_file_system());
  DoorList before = read_door_list(channels, testing::fixture_path("menus/eleven.dat"));
  DoorList after = read_door_list(channels, board.dir / "work/vestrel.dat");
  EXPECT_EQ(after.door(4).times_used, before.door(4).times_used + kNodes * kRunsEach);
  EXPECT_NE(board.read("menus/vl.bbs").find(text_door_line(4, 4, after.door(4))), std::string::npos);
  EXPECT_EQ(testing::list_dir(board.dir / "work"), (std::vector<std::string>{"vestrel.dat", "vestrel.lck"}));
}

// Runs that go on but tell the sysop what to look at: each warning on the
// error stream and as a warning's line of vestrel.err, the console and the
// files as a run without it would leave them, and no blank stamped over a
// name. The drop file DOOR.SYS or DOOR32.SYS, as the node file names it.
struct WarningCase {
  const char* name;
  const char* tail;
  const char* drop_name;
  std::function<std::string()> drop;
  std::chrono::minutes age;
  // "{drop}", "{list}" and "{node file}" stand for the paths.
  std::vector<std::string> warnings;
  bool stamped;
};

std::string door32_sys(std::string_view node) {
  return "2\r\n1412\r\n38400\r\nNight Owl\r\n17\r\nWalt K\r\nwalt\r\n30\r\n45\r\n1\r\n" + std::string(node) + "\r\n";
}

std::string with_line(std::string bytes, int number, std::string_view value) {
  std::size_t start = 0;
  for (int line = 1; line < number; ++line) start = bytes.find("\r\n", start) + 2;
  return bytes.replace(start, bytes.find("\r\n", start) - start, value);
}

const std::string kNoDoor = "so this run stamps none: see the *nn in the host's command for this door";
const std::string kUnknownDoor = kNoDoor + ", or the list with vledit";
std::string no_caller(std::string_view why, std::string_view kind) {
  return "drop file {drop} gives no caller (" + std::string(why) +
         "), so this run counts no use: see that the host writes a whole " + std::string(kind) +
         " there for this door, and line 2 of {node file}";
}

const WarningCase kWarningCases[] = {
    {"DoorPastTheEnd",
     "*50 #01",
     "DOOR.SYS",
     [] { return door_sys(); },
     {},
     {"door 50 is not in the door list (11 doors in {list}), " + kUnknownDoor},
     false},
    {"DoorZero",
     "*00",
     "DOOR.SYS",
     [] { return door_sys(); },
     {},
     {"door 0 is not in the door list (11 doors in {list}), " + kUnknownDoor},
     false},
    {"DoorNotWhole",
     "*.5",
     "DOOR.SYS",
     [] { return door_sys(); },
     {},
     {"door .5 is not in the door list (11 doors in {list}), " + kUnknownDoor},
     false},
    {"NoDoorInTheTail",
     "/NR",
     "DOOR.SYS",
     [] { return door_sys(); },
     {},
     {"the tail names no door (no *nn), " + kNoDoor},
     false},
    {"DoorSysOfThreeLines",
     "*05",
     "DOOR.SYS",
     [] { return std::string("COM1:\r\n2400\r\n8\r\n"); },
     {},
     {no_caller("it has 3 lines, and the name is line 10", "DOOR.SYS")},
     false},
    {"Door32SysOfThreeLines",
     "*05",
     "DOOR32.SYS",
     [] { return std::string("2\r\n1412\r\n38400\r\n"); },
     {},
     {no_caller("it has 3 lines, and the name is line 6", "DOOR32.SYS")},
     false},
    {"EmptyDoorSys",
     "*05",
     "DOOR.SYS",
     [] { return std::string(); },
     {},
     {no_caller("it is empty", "DOOR.SYS")},
     false},
    {"BlankName",
     "*05",
     "DOOR.SYS",
     [] { return with_line(door_sys(), 10, "   "); },
     {},
     {no_caller("its line 10 is blank", "DOOR.SYS")},
     false},
    {"NameOfDroppedCharactersOnly",
     "*05",
     "DOOR.SYS",
     [] { return with_line(door_sys(), 10, "|@|"); },
     {},
     {no_caller("its line 10 holds nothing a name keeps", "DOOR.SYS")},
     false},
    {"NoCallerAndNoSuchDoor",
     "*12",
     "DOOR.SYS",
     [] { return std::string(); },
     {},
     {no_caller("it is empty", "DOOR.SYS"), "door 12 is not in the door list (11 doors in {list}), " + kUnknownDoor},
     false},
    {"WrittenAnHourAgo",
     "*05",
     "DOOR.SYS",
     [] { return door_sys(); },
     std::chrono::minutes(62),
     {"drop file {drop} was written 62 minutes ago, not for this call: see where the host writes the drop file "
      "for node 1, and line 2 of {node file}"},
     true},
    {"WrittenDaysAgo",
     "*05",
     "DOOR32.SYS",
     [] { return door32_sys("1"); },
     std::chrono::minutes(3 * 24 * 60 + 5),
     {"drop file {drop} was written 3 days ago, not for this call: see where the host writes the drop file "
      "for node 1, and line 2 of {node file}"},
     true},
    {"DoorSysOfAnotherNode",
     "*05",
     "DOOR.SYS",
     [] { return with_line(door_sys(), 4, "2"); },
     {},
     {"drop file {drop} was written for node 2 (its line 4), not for node 1 of the tail: see the node (#nn) in the "
      "host's command for this door, and line 2 of {node file}"},
     true},
    {"Door32SysOfAnotherNode",
     "*05 #03",
     "DOOR32.SYS",
     [] { return door32_sys("1"); },
     {},
     {"drop file {drop} was written for node 1 (its line 11), not for node 3 of the tail: see the node (#nn) in "
      "the host's command for this door, and line 2 of {node file}"},
     true},
    // What gives no reason for a warning gives none.
    {"AWholeFreshFileOfThisNode",
     "*05 #02",
     "DOOR.SYS",
     [] { return with_line(door_sys(), 4, "2"); },
     std::chrono::minutes(4),
     {},
     true},
    {"ANodeLineThatIsNoNumber", "*05", "DOOR32.SYS", [] { return door32_sys("COM1"); }, {}, {}, true},
    {"AnOffLineDoor", "*07", "DOOR.SYS", [] { return door_sys(); }, {}, {}, false},
};

struct VestrelWarnings : Vestrel, ::testing::WithParamInterface<WarningCase> {};

TEST_P(VestrelWarnings, GoToTheSysopAndTheConsoleStaysAsItWas) {
  const WarningCase& c = GetParam();
  const std::string node_file = node_config_name(read_command_args(c.tail).node);
  const std::string drop_path = board.dir / c.drop_name;
  std::vector<DoorLines> doors(11, DoorLines{"Door", "Bob Earlier", 4});
  doors[6].last_user = "** OFF LINE **";
  board.write("work/vestrel.dat", door_list_bytes(doors));
  board.write("work/vestrel.log", "");
  std::filesystem::remove(board.dir / "DOOR.SYS");
  board.write(c.drop_name, c.drop());
  auto written = std::filesystem::last_write_time(drop_path);
  std::filesystem::last_write_time(drop_path, written - c.age);
  board.node_file({board.dir / "work", drop_path, board.dir / "menus/vl.rip", board.dir / "menus/vl.bbs"}, node_file);

  testing::VestrelRun run = board.run(c.tail);

  // The console's bytes are a run's without a warning: the dots of the drop
  // file's lines, and the door number as the tail gave it.
  DropFile drop = parse_drop_file(drop_file_kind(c.drop_name), c.drop());
  std::string door = number_to_text(read_command_args(c.tail).door) + " ";
  EXPECT_EQ(run.screen, std::string(kBanner) + ".." + std::string(static_cast<std::size_t>(drop.count()), '.') + ".." +
                            std::string(11, '.') + closing(door));
  std::string err, lines;
  for (std::string warning : c.warnings) {
    for (auto [mark, path] : {std::pair<std::string, std::string>{"{drop}", drop_path},
                              {"{list}", (board.dir.path() / "work" / "vestrel.dat").string()},
                              {"{node file}", node_file}}) {
      if (std::size_t at = warning.find(mark); at != std::string::npos) warning.replace(at, mark.size(), path);
    }
    err += "vestrel: warning: " + warning + "\n";
    lines += warning_line(board.clock.reading, read_command_args(c.tail), warning) + "\r\n";
  }
  EXPECT_EQ(run.err, err);
  if (c.warnings.empty()) {
    EXPECT_FALSE(board.exists("work/vestrel.err"));
  } else {
    EXPECT_BYTES_EQ(lines, board.read("work/vestrel.err"));
  }
  EXPECT_FALSE(board.exists("vestrel.err"));

  // A door is stamped, and its use logged, only with a caller's name.
  std::string list = board.read("work/vestrel.dat");
  if (c.stamped) {
    EXPECT_EQ(testing::total_uses(list), 11 * 4 + 1);
    EXPECT_NE(board.read("work/vestrel.log"), "");
  } else {
    EXPECT_BYTES_EQ(door_list_bytes(doors), list);
    EXPECT_EQ(board.read("work/vestrel.log"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, VestrelWarnings, ::testing::ValuesIn(kWarningCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WarningLine, IsToldApartFromAFailuresLine) {
  const ClockReading at{1995, 3, 3, 10, 41, 7, 0};
  CommandArgs args = read_command_args("*50 #02");
  Text warning = warning_line(at, args, "door 50 is not in the door list");
  EXPECT_EQ(warning, "1995-03-03 10:41:07 warning node 2 tail \"*50 #02\": door 50 is not in the door list");
  EXPECT_TRUE(is_warning_line(warning));
  EXPECT_FALSE(is_warning_line(failure_line(at, args, Failure(FailureCode::kFileNotFound, "vlcfg.002"))));
  // A tail cannot make a failure's line read as a warning's.
  CommandArgs forged = read_command_args("*01 X\" WARNING NODE 1 TAIL \"");
  EXPECT_FALSE(is_warning_line(failure_line(at, forged, Failure(FailureCode::kFileNotFound))));
  EXPECT_FALSE(is_warning_line("1995-03-03 10:41:07 warning"));
  EXPECT_FALSE(is_warning_line("cleared by the sysop"));
}

}  // namespace
}  // namespace vestrel
