// Whole runs of vestrel on a temporary board: what the console shows, what
// reaches the disk, and what every failure leaves behind.
#include "builder/run_driver.h"

#include "builder/menu_writer.h"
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
  EXPECT_EQ(run.err, "vestrel: File not found (error 53), file vlcfg.007\n");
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
  EXPECT_EQ(run.err, "vestrel: File not found (error 53), file " + board.dir / "work" + "\\vestrel.dat\n");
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
  EXPECT_EQ(run.err,
            "vestrel: Input past end of file (error 62), file " + board.dir / "work" + "\\vestrel.dat, door 11\n");
  EXPECT_BYTES_EQ(door_sys("GR"), board.read("DOOR.SYS"));
  EXPECT_BYTES_EQ(cut, board.read("work/vestrel.dat"));
  expect_menus_not_rebuilt();
}

TEST_F(Vestrel, MoreThanHundredDoorsAreRefused) {
  std::string list = door_list_bytes(std::vector<DoorLines>(101, DoorLines{"Door"}));
  board.write("work/vestrel.dat", list);
  testing::VestrelRun run = board.run("");
  EXPECT_TRUE(run.screen.ends_with(".. error\n"));
  EXPECT_EQ(run.err,
            "vestrel: Subscript out of range (error 9), file " + board.dir / "work" + "\\vestrel.dat, door 101\n");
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
  EXPECT_EQ(run.err, "vestrel: Disk full (error 61), file " + board.dir / "work" + "\\vestrel.dat\n");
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
  EXPECT_EQ(run.err,
            "vestrel: Permission denied (error 70), file " + (board.dir.path() / "work").string() + "\\vestrel.lck\n");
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

}  // namespace
}  // namespace vestrel
