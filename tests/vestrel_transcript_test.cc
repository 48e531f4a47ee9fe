// The vestrel program itself on a copy of the sample board: its whole output,
// its exit status and what it leaves on disk.
#include <filesystem>

#include "common/door_list.h"
#include "tests/test_util.h"
#include "tests/vestrel_board.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::closing;
using testing::kBanner;
using testing::kUsage;
using testing::RunResult;

constexpr int kSampleDoors = 13;
constexpr int kSampleDropLines = 52;

std::string dots(int count) { return std::string(static_cast<std::size_t>(count), '.'); }

struct SampleBoard : ::testing::Test {
  SampleBoard() { fs::copy(std::string(VESTREL_EXAMPLES) + "/board", board.path(), fs::copy_options::recursive); }
  void SetUp() override { SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C); }

  RunResult vestrel(std::vector<std::string> args) {
    return testing::run_program("vestrel", {args, "", board.path().string(), {{"VESTREL_DRIVE_C", board.path().string()}}});
  }
  std::string read(const std::string& name) { return testing::read_file(board / name); }

  testing::TempDir board;
};

TEST_F(SampleBoard, InitModeThenDoorMode) {
  std::string list = read("DOORS/vestrel.dat");
  RunResult init = vestrel({});
  EXPECT_EQ(init.out, std::string(kUsage) + std::string(kBanner) + ".." + ".." + dots(kSampleDoors) + closing(" 0 "));
  EXPECT_EQ(init.err, "");
  EXPECT_EQ(init.status, 0);
  EXPECT_BYTES_EQ(list, read("DOORS/vestrel.dat"));
  std::string rip = read("NODE1/VESTREL.RIP");
  std::string text = read("NODE1/VESTREL.BBS");
  EXPECT_TRUE(rip.starts_with("@0B@ @CLS@\r\n@NOPAUSE@\r\n!|w0000271610"));
  // A last page of three doors: one scene end, no pause.
  EXPECT_TRUE(rip.ends_with("<>ReList<>SL^M\r\n!|w000000000L|#|#|#\r\n"));
  EXPECT_TRUE(text.ends_with("   @FIRST@ You have @LEFT@ Minites left\r\n"));

  std::string drop = read("NODE1/DOOR.SYS");
  RunResult door = vestrel({"*05", "#01", "/nr"});
  EXPECT_EQ(door.out, std::string(kBanner) + ".." + dots(kSampleDropLines) + "Setting RIP to GR\n" +
                          dots(kSampleDropLines) + ".." + dots(kSampleDoors) + closing(" 5 "));
  EXPECT_EQ(door.err, "");
  EXPECT_EQ(door.status, 0);
  std::string graphics_rip = "\r\nRIP\r\n24\r\n";
  drop.replace(drop.find(graphics_rip), graphics_rip.size(), "\r\nGR\r\n24\r\n");
  EXPECT_BYTES_EQ(drop, read("NODE1/DOOR.SYS"));

  Channels channels(system_file_system());
  DoorList after = read_door_list(channels, board / "DOORS/vestrel.dat");
  ASSERT_EQ(after.count, kSampleDoors);
  EXPECT_EQ(after.door(5).last_user, "Walter Kowalski");
  EXPECT_EQ(after.door(5).times_used, 97);
  EXPECT_NE(read("NODE1/VESTREL.RIP"), rip);
  EXPECT_NE(read("NODE1/VESTREL.BBS").find("@0F@5 Operation Overkill II   Walter Kowalski        97"),
            std::string::npos);
}

TEST_F(SampleBoard, BlankTailIsInitMode) {
  RunResult run = vestrel({"  ", ""});
  EXPECT_EQ(run.out, std::string(kUsage) + std::string(kBanner) + "...." + dots(kSampleDoors) + closing(" 0 "));
  EXPECT_EQ(run.status, 0);
}

// As a host calls it after the door, when the drop file is gone.
TEST_F(SampleBoard, NodeAloneRebuildsWithTheDropFileGone) {
  fs::remove(board / "NODE1/DOOR.SYS");
  RunResult run = vestrel({"#01"});
  EXPECT_EQ(run.out, std::string(kBanner) + "...." + dots(kSampleDoors) + closing(" 0 "));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(read("NODE1/VESTREL.RIP").starts_with("@0B@ @CLS@\r\n@NOPAUSE@\r\n!|w0000271610"));
  EXPECT_TRUE(read("NODE1/VESTREL.BBS").ends_with("   @FIRST@ You have @LEFT@ Minites left\r\n"));
}

TEST_F(SampleBoard, FailureShowsErrorAndStillEndsWithZero) {
  RunResult missing_node = vestrel({"*05", "#02"});
  EXPECT_EQ(missing_node.out, std::string(kBanner) + " error\n");
  EXPECT_EQ(missing_node.err, "vestrel: File not found (error 53), file vlcfg.002\n");
  EXPECT_EQ(missing_node.status, 0);

  fs::remove(board / "NODE1/DOOR.SYS");
  RunResult missing_drop = vestrel({"*05"});
  EXPECT_EQ(missing_drop.out, std::string(kBanner) + ".. error\n");
  EXPECT_EQ(missing_drop.err, "vestrel: File not found (error 53), file C:\\NODE1\\DOOR.SYS\n");
  EXPECT_EQ(missing_drop.status, 0);
  EXPECT_FALSE(fs::exists(board / "NODE1/VESTREL.RIP"));
  EXPECT_FALSE(fs::exists(board / "NODE1/VESTREL.BBS"));
}

TEST_F(SampleBoard, WithoutTheDriveTheWorkDirectoryIsNotFound) {
  RunResult run = testing::run_program("vestrel", {{}, "", board.path().string(), {{"VESTREL_DRIVE_C", ""}}});
  EXPECT_EQ(run.out, std::string(kUsage) + std::string(kBanner) + ".. error\n");
  EXPECT_EQ(run.err, "vestrel: Path not found (error 76), file C:\\DOORS\\vestrel.dat\n");
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace vestrel
