// The vestrel program itself on a copy of the sample board: its whole output,
// its exit status and what it leaves on disk.
#include <filesystem>

#include "common/door_list.h"
#include "tests/ansi_screen.h"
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
    return testing::run_program("vestrel",
                                {args, "", board.path().string(), {{"VESTREL_DRIVE_C", board.path().string()}}});
  }
  std::string read(const std::string& name) { return testing::read_file(board / name); }
  // The sample holds both kinds; a node whose host left none.
  void remove_drop_files() {
    fs::remove(board / "NODE1/DOOR.SYS");
    fs::remove(board / "NODE1/DOOR32.SYS");
  }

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
  // The node file asks for ANSI pages: thirteen doors make two.
  EXPECT_TRUE(fs::exists(board / "NODE1/VESTREL.ANS"));
  EXPECT_TRUE(fs::exists(board / "NODE1/VESTREL2.ANS"));
  EXPECT_FALSE(fs::exists(board / "NODE1/VESTREL3.ANS"));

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

// A host that writes DOOR32.SYS for this door: the sample's one names the
// same caller, and /NR makes its RIP emulation ANSI.
TEST_F(SampleBoard, DoorModeReadsDoor32SysWhenDoorSysIsGone) {
  fs::remove(board / "NODE1/DOOR.SYS");
  std::string drop = read("NODE1/DOOR32.SYS");
  RunResult door = vestrel({"*05", "/NR"});
  EXPECT_EQ(door.out, std::string(kBanner) + ".." + dots(11) + "Setting RIP to GR\n" + dots(11) + ".." +
                          dots(kSampleDoors) + closing(" 5 "));
  EXPECT_EQ(door.err, "");
  drop.replace(drop.find("\r\n3\r\n"), 5, "\r\n1\r\n");
  EXPECT_BYTES_EQ(drop, read("NODE1/DOOR32.SYS"));
  Channels channels(system_file_system());
  EXPECT_EQ(read_door_list(channels, board / "DOORS/vestrel.dat").door(5).last_user, "Walter Kowalski");
}

TEST_F(SampleBoard, BlankTailIsInitMode) {
  RunResult run = vestrel({"  ", ""});
  EXPECT_EQ(run.out, std::string(kUsage) + std::string(kBanner) + "...." + dots(kSampleDoors) + closing(" 0 "));
  EXPECT_EQ(run.status, 0);
}

// As a host calls it after the door, when the drop file is gone.
TEST_F(SampleBoard, NodeAloneRebuildsWithTheDropFileGone) {
  remove_drop_files();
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
  // Where no node file is, no vestrel.err is made; the error stream says where vestrel looked.
  EXPECT_TRUE(
      missing_node.err.starts_with("vestrel: File not found (error 53), file vlcfg.002\nvestrel: no node file "))
      << missing_node.err;
  EXPECT_TRUE(missing_node.err.ends_with(
      "vlcfg.002, so no vestrel.err either: start vestrel in the directory of the node files, or see the node (#nn) "
      "in the host's command\n"))
      << missing_node.err;
  EXPECT_FALSE(fs::exists(board / "vestrel.err"));
  EXPECT_EQ(missing_node.status, 0);

  remove_drop_files();
  RunResult missing_drop = vestrel({"*05"});
  EXPECT_EQ(missing_drop.out, std::string(kBanner) + ".. error\n");
  EXPECT_EQ(missing_drop.err, "vestrel: File not found (error 53), file C:\\NODE1\\DOOR.SYS\n");
  EXPECT_EQ(missing_drop.status, 0);
  EXPECT_FALSE(fs::exists(board / "NODE1/VESTREL.RIP"));
  EXPECT_FALSE(fs::exists(board / "NODE1/VESTREL.BBS"));
}

// The pages vestrel writes for the node against those vlview writes from the
// node's text menu, page by page.
void expect_pages_as_vlview_writes(SampleBoard& sample, int pages) {
  RunResult view = testing::run_program("vlview", {{"--ansi", "C:\\NODE1\\VIEW.ANS"},
                                                   "",
                                                   sample.board.path().string(),
                                                   {{"VESTREL_DRIVE_C", sample.board.path().string()}}});
  ASSERT_EQ(view.status, 0) << view.err;
  for (int page = 1; page <= pages; ++page) {
    std::string suffix = page == 1 ? "" : std::to_string(page);
    SCOPED_TRACE("page " + std::to_string(page));
    std::string vestrel_page = page == 10 ? "VESTRE10.ANS" : "VESTREL" + suffix + ".ANS";
    EXPECT_BYTES_EQ(sample.read("NODE1/VIEW" + suffix + ".ANS"), sample.read("NODE1/" + vestrel_page));
  }
  std::string next = pages + 1 == 10 ? "VESTRE10.ANS" : "VESTREL" + std::to_string(pages + 1) + ".ANS";
  EXPECT_FALSE(fs::exists(sample.board / ("NODE1/" + next)));
}

// Each page a screen of 80 by 25 at most that shows its doors whole, the
// page it is, and no display code.
void expect_pages_show_their_doors(SampleBoard& sample, int pages) {
  Channels channels(system_file_system());
  DoorList list = read_door_list(channels, sample.board / "DOORS/vestrel.dat");
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    std::string name = page == 1    ? "VESTREL.ANS"
                       : page == 10 ? "VESTRE10.ANS"
                                    : "VESTREL" + std::to_string(page) + ".ANS";
    testing::PlayedScreen screen = testing::play_ansi(sample.read("NODE1/" + name));
    EXPECT_TRUE(screen.problems.empty());
    ASSERT_EQ(screen.pages.size(), 1u);
    const testing::ScreenPage& shown = screen.pages[0];
    EXPECT_LE(shown.rows.size(), 25u);
    int first = (page - 1) * 10 + 1, last = std::min(list.count, first + 9);
    for (std::size_t r = 0; r < shown.rows.size(); ++r) {
      EXPECT_LE(shown.rows[r].size(), 80u);
      EXPECT_EQ(shown.text(r).find('@'), std::string::npos) << shown.text(r);
    }
    for (int door = first; door <= last; ++door) {
      std::string row = shown.text(6 + static_cast<std::size_t>(door - first));
      std::string digits = std::to_string(door);
      EXPECT_EQ(row.substr(5 - digits.size(), digits.size() + 1), digits + " ") << row;
      EXPECT_EQ(row.substr(6, 24), (list.door(door).name + std::string(24, ' ')).substr(0, 24));
      EXPECT_EQ(row.substr(75), "\xB3");
    }
    EXPECT_EQ(shown.text(6 + static_cast<std::size_t>(last - first + 2)),
              "   Page " + std::to_string(page) + " of " + std::to_string(pages));
  }
}

TEST_F(SampleBoard, AnsiPagesAreWhatVlviewWrites) {
  RunResult door = vestrel({"*05"});
  ASSERT_TRUE(door.out.ends_with("Complete !!\n")) << door.out << door.err;
  expect_pages_as_vlview_writes(*this, 2);
  expect_pages_show_their_doors(*this, 2);
}

TEST_F(SampleBoard, HundredDoorsMakeTenAnsiPages) {
  testing::write_file(board / "DOORS/vestrel.dat", testing::fixture("menus/hundred.dat"));
  RunResult door = vestrel({"*57"});
  ASSERT_TRUE(door.out.ends_with("Complete !!\n")) << door.out << door.err;
  expect_pages_as_vlview_writes(*this, 10);
  expect_pages_show_their_doors(*this, 10);
}

// The pages of a longer list go, so that a host showing the pages one
// after another never comes to a page of an older menu; other files stay.
TEST_F(SampleBoard, PagesOfALongerListAreRemoved) {
  std::vector<std::string> stale = {"VESTREL3.ANS", "vestrel4.ans", "VESTREL9.ANS", "VESTRE10.ANS"};
  for (const std::string& name : stale) testing::write_file(board / ("NODE1/" + name), "an older page");
  for (const char* other : {"VESTRE11.ANS", "VESTREL.TXT", "MENU3.ANS"}) {
    testing::write_file(board / (std::string("NODE1/") + other), "not a page");
  }
  RunResult run = vestrel({});
  EXPECT_TRUE(run.out.ends_with("Complete !!\n")) << run.err;
  EXPECT_EQ(testing::list_dir(board / "NODE1"),
            (std::vector<std::string>{"DOOR.SYS", "DOOR32.SYS", "MENU3.ANS", "VESTRE11.ANS", "VESTREL.ANS",
                                      "VESTREL.BBS", "VESTREL.RIP", "VESTREL.TXT", "VESTREL2.ANS"}));
}

// Without the settings line, the same menus as ever and no page.
TEST_F(SampleBoard, NodeFileWithoutSettingsWritesNoPages) {
  RunResult with = vestrel({});
  std::string rip = read("NODE1/VESTREL.RIP"), text = read("NODE1/VESTREL.BBS");
  fs::remove(board / "NODE1/VESTREL.ANS");
  fs::remove(board / "NODE1/VESTREL2.ANS");
  std::string node_file = read("vlcfg.001");
  testing::write_file(board / "vlcfg.001", node_file.substr(0, node_file.find("ANSI=")));
  RunResult without = vestrel({});
  EXPECT_EQ(without.out, with.out);
  EXPECT_BYTES_EQ(rip, read("NODE1/VESTREL.RIP"));
  EXPECT_BYTES_EQ(text, read("NODE1/VESTREL.BBS"));
  EXPECT_EQ(testing::list_dir(board / "NODE1"),
            (std::vector<std::string>{"DOOR.SYS", "DOOR32.SYS", "VESTREL.BBS", "VESTREL.RIP"}));
}

struct AnsiFailureCase {
  const char* name;
  const char* setting;         // the node file's settings line
  const char* directory_page;  // a page made a directory, "" for none
  const char* err;
};

// A page that cannot be written fails in the error trap as the menus do:
// the list stamped and whole, every menu and page as it was.
class SampleBoardAnsiFailure : public SampleBoard, public ::testing::WithParamInterface<AnsiFailureCase> {};

TEST_P(SampleBoardAnsiFailure, MenusStayAsTheyWere) {
  const AnsiFailureCase& c = GetParam();
  ASSERT_TRUE(vestrel({}).out.ends_with("Complete !!\n"));
  std::string rip = read("NODE1/VESTREL.RIP"), text = read("NODE1/VESTREL.BBS");
  std::string page1 = read("NODE1/VESTREL.ANS"), page2 = read("NODE1/VESTREL2.ANS");
  if (*c.directory_page) {
    fs::remove(board.path() / "NODE1" / c.directory_page);
    fs::create_directory(board.path() / "NODE1" / c.directory_page);
  }
  std::string node_file = read("vlcfg.001");
  testing::write_file(board / "vlcfg.001", node_file.substr(0, node_file.find("ANSI=")) + c.setting + "\r\n");

  RunResult run = vestrel({"*05"});
  EXPECT_EQ(run.out, std::string(kBanner) + ".." + dots(kSampleDropLines) + ".." + dots(kSampleDoors) + " error\n");
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(run.status, 0);
  EXPECT_BYTES_EQ(rip, read("NODE1/VESTREL.RIP"));
  EXPECT_BYTES_EQ(text, read("NODE1/VESTREL.BBS"));
  EXPECT_BYTES_EQ(page1, read("NODE1/VESTREL.ANS"));
  if (!*c.directory_page) {
    EXPECT_BYTES_EQ(page2, read("NODE1/VESTREL2.ANS"));
  }
  Channels channels(system_file_system());
  DoorList after = read_door_list(channels, board / "DOORS/vestrel.dat");
  ASSERT_EQ(after.count, kSampleDoors);
  EXPECT_EQ(after.door(5).last_user, "Walter Kowalski");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SampleBoardAnsiFailure,
    ::testing::Values(AnsiFailureCase{"MissingDirectory", "ANSI=C:\\NOWHERE\\VESTREL.ANS", "",
                                      "vestrel: Path not found (error 76), file C:\\NOWHERE\\VESTREL.ANS\n"},
                      AnsiFailureCase{"SecondPageIsADirectory", "ANSI=C:\\NODE1\\VESTREL.ANS", "VESTREL2.ANS",
                                      "vestrel: Path/File access error (error 75), file C:\\NODE1\\VESTREL2.ANS\n"},
                      // A page may not be another menu.
                      AnsiFailureCase{"PageIsTheTextMenu", "ANSI=C:\\NODE1\\VESTREL.BBS", "",
                                      "vestrel: File already open (error 55), file C:\\NODE1\\VESTREL.BBS\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A first page whose later pages would bear its name is refused as the node
// file is read, before any file is touched.
TEST_F(SampleBoard, AnsiNameThatALaterPageRepeatsIsBadFileName) {
  std::string node_file = read("vlcfg.001");
  testing::write_file(board / "vlcfg.001",
                      node_file.substr(0, node_file.find("ANSI=")) + "ANSI=C:\\NODE1\\VESTREL2.ANS\r\n");
  std::string list = read("DOORS/vestrel.dat");
  RunResult run = vestrel({"*05"});
  EXPECT_EQ(run.out, std::string(kBanner) + " error\n");
  EXPECT_EQ(run.err, "vestrel: Bad file name or number (error 52), file C:\\NODE1\\VESTREL2.ANS\n");
  EXPECT_BYTES_EQ(list, read("DOORS/vestrel.dat"));
  EXPECT_EQ(testing::list_dir(board / "NODE1"), (std::vector<std::string>{"DOOR.SYS", "DOOR32.SYS"}));
}

// The failure's line goes beside the door list, where the sysop looks.
TEST_F(SampleBoard, FailureLeavesItsLineInTheWorkDirectory) {
  remove_drop_files();
  RunResult run = vestrel({"*05", "/nr"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(
      testing::failure_file_fault("", read("DOORS/vestrel.err"),
                                  " node 1 tail \"*05 /NR\": File not found (error 53), file C:\\NODE1\\DOOR.SYS"),
      "");
  EXPECT_FALSE(fs::exists(board / "vestrel.err"));
}

// When vestrel.err can be written nowhere, the run still shows " error",
// gives its reason and ends with status 0.
TEST_F(SampleBoard, UnwritableFailureFileStillEndsInErrorWithStatusZero) {
  remove_drop_files();
  fs::create_directory(board / "DOORS/vestrel.err");
  fs::create_directory(board / "vestrel.err");
  RunResult run = vestrel({"*05"});
  EXPECT_EQ(run.out, std::string(kBanner) + ".. error\n");
  EXPECT_EQ(run.err, "vestrel: File not found (error 53), file C:\\NODE1\\DOOR.SYS\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(fs::is_empty(board / "DOORS/vestrel.err"));
  EXPECT_TRUE(fs::is_empty(board / "vestrel.err"));
}

TEST_F(SampleBoard, WithoutTheDriveTheWorkDirectoryIsNotFound) {
  RunResult run = testing::run_program("vestrel", {{}, "", board.path().string(), {{"VESTREL_DRIVE_C", ""}}});
  EXPECT_EQ(run.out, std::string(kUsage) + std::string(kBanner) + ".. error\n");
  EXPECT_EQ(run.err, "vestrel: Path not found (error 76), file C:\\DOORS\\vestrel.dat\n");
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace vestrel
