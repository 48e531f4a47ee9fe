// vestrel --check over broken boards: each thing it finds, one board broken
// at a time, a clean board on which it finds nothing, and no file changed,
// made or removed by it on any of them.
#include "builder/board_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/door_list.h"
#include "common/usage_log.h"
#include "tests/board_check_board.h"

namespace vestrel {
namespace {

using testing::Board;
namespace fs = std::filesystem;

// Lines a node file holds for the board, with the menus named as given.
std::vector<std::string> node_lines(const Board& board, const std::string& rip = "menus/vl.rip",
                                    const std::string& text = "menus/vl.bbs") {
  return {board.dir / "work", board.dir / "DOOR.SYS", board.dir / rip, board.dir / text};
}

std::vector<testing::DoorLines> doors(int count) {
  std::vector<testing::DoorLines> list;
  for (int i = 1; i <= count; ++i) list.push_back({"Door " + std::to_string(i)});
  return list;
}

// The clean board's list with the bytes from the end of the line before
// line on taken off, and cut more bytes into that line.
std::string list_cut_before(int line, std::size_t into = 0) {
  std::string bytes = testing::door_list_bytes(doors(3));
  std::size_t at = 0;
  for (int i = 1; i < line; ++i) at = bytes.find("\r\n", at) + 2;
  return bytes.substr(0, at + into);
}

struct BrokenBoard {
  const char* name;
  // Breaks the clean board; may add to the check's environment.
  std::function<void(Board&, testing::RunOptions&)> lay;
  // Each finding's parts, in order; none for a board with nothing wrong.
  std::vector<std::string> findings;
  bool other_node_holds_the_lock = false;
  const char* not_on_windows = nullptr;
};

// A failing case is named by its name, not its bytes.
void PrintTo(const BrokenBoard& board, std::ostream* out) { *out << board.name; }

void nothing(Board&, testing::RunOptions&) {}

const BrokenBoard kBoards[] = {
    {"Clean", nothing, {}},
    {"CleanAfterADoorRunWithTheLogOn",
     [](Board& board, testing::RunOptions&) {
       board.write("work/vestrel.log", std::string(kUsageLogHeader));
       board.run("*02");
     },
     {}},
    {"CleanOnDriveC",
     [](Board& board, testing::RunOptions& options) {
       board.node_file({"C:\\WORK", "C:\\door.sys", "C:\\MENUS\\VL.RIP", "C:\\MENUS\\VL.BBS"});
       options.env["VESTREL_DRIVE_C"] = board.dir.path().string();
     },
     {},
     false,
     "VESTREL_DRIVE_C means nothing there"},
    {"DriveLeadsNowhere",
     [](Board& board, testing::RunOptions&) {
       std::vector<std::string> lines = node_lines(board);
       lines[0] = "Q:\\WORK";
       board.node_file(lines);
     },
     {"vlcfg.001: line 1: the work directory Q:\\WORK is on drive Q:, which leads nowhere: "}},
    {"PathLeadsNowhere",
     [](Board& board, testing::RunOptions&) {
       board.node_file(node_lines(board, "menus/vl.rip", "gone/deeper/vl.bbs"));
     },
     {"vlcfg.001: line 4: the text menu's directory |deeper leads nowhere"}},
    {"WorkDirectoryNotThere",
     [](Board& board, testing::RunOptions&) { fs::remove_all(board.dir.path() / "work"); },
     {"vlcfg.001: line 1: the work directory |work is not there"}},
    {"MenuDirectoryIsAFile",
     [](Board& board, testing::RunOptions&) {
       board.write("plain", "");
       board.node_file(node_lines(board, "plain/vl.rip"));
     },
     {"vlcfg.001: line 3: the RIP menu's directory |plain is a file, not a directory"}},
    {"DoorListNotThere",
     [](Board& board, testing::RunOptions&) { fs::remove(board.dir.path() / "work/vestrel.dat"); },
     {"vestrel.dat: the door list is not there: every run of vestrel fails"}},
    {"DoorListCutAtALineEnd",
     [](Board& board, testing::RunOptions&) { board.write("work/vestrel.dat", list_cut_before(16)); },
     {"vestrel.dat: line 16: door 3 is cut short: the list ends before its line 16 (Input past end of file, error "
      "62)"}},
    {"DoorListCutInsideALine",
     [](Board& board, testing::RunOptions&) { board.write("work/vestrel.dat", list_cut_before(17, 3)); },
     {"vestrel.dat: line 18: door 3 is cut short: the list ends before its line 18"}},
    {"TimesUsedPastTheLargestNumber",
     [](Board& board, testing::RunOptions&) {
       std::vector<testing::DoorLines> list = doors(3);
       list[1].times_used = 40000;
       board.write("work/vestrel.dat", testing::door_list_bytes(list));
     },
     {"vestrel.dat: line 9: door 2 cannot be read (Overflow, error 6)"}},
    {"PastAHundredDoors",
     [](Board& board, testing::RunOptions&) { board.write("work/vestrel.dat", testing::door_list_bytes(doors(101))); },
     {"vestrel.dat: line 601: door 101 is past the 100 doors a list holds"}},
    {"AnsiPagesBearPageOnesName",
     [](Board& board, testing::RunOptions&) {
       std::vector<std::string> lines = node_lines(board);
       lines.push_back("N");
       lines.push_back("ANSI=" + board.dir / "menus/VESTREL2.ANS");
       board.node_file(lines);
     },
     {"vlcfg.001: line 6: page 2 of the ANSI menu would be named |VESTREL2.ANS, as page 1 is"}},
    {"AnAnsiPageIsTheTextMenu",
     [](Board& board, testing::RunOptions&) {
       std::vector<std::string> lines = node_lines(board, "menus/vl.rip", "menus/VL3.BBS");
       lines.push_back("");
       lines.push_back("Ansi=" + board.dir / "menus/VL.BBS");
       board.node_file(lines);
     },
     {"vlcfg.001: line 6: page 3 of the ANSI menu |VL3.BBS is the same file as the text menu (vlcfg.001: line 4)"}},
    {"DropFileNotThere",
     [](Board& board, testing::RunOptions&) { fs::remove(board.dir.path() / "DOOR.SYS"); },
     {"vlcfg.001: line 2: the drop file |DOOR.SYS is not there: a door run on this node fails"}},
    {"DropFileOlderThanTheLastRun",
     [](Board& board, testing::RunOptions&) {
       board.run("*01");
       fs::file_time_type menus = fs::last_write_time(board.dir.path() / "menus/vl.bbs");
       fs::last_write_time(board.dir.path() / "DOOR.SYS", menus - std::chrono::hours(3));
     },
     {"vlcfg.001: line 2: the drop file |DOOR.SYS was written 3 hours before this node's last run"}},
    {"UsageLogIsADirectory",
     [](Board& board, testing::RunOptions&) { fs::create_directory(board.dir.path() / "work/vestrel.log"); },
     {"vestrel.log: the usage log cannot be appended by this user"}},
    {"LockHeldByAnotherProcess", nothing, {"vestrel.lck: another process holds the door list's lock now"}, true},
    {"NodeFileOfTwoValues",
     [](Board& board, testing::RunOptions&) {
       std::vector<std::string> lines = node_lines(board);
       lines.resize(2);
       board.node_file(lines);
     },
     {"vlcfg.001: line 3: the node file ends before its four values"}},
    {"NoNodeFile",
     [](Board& board, testing::RunOptions&) { fs::remove(board.dir.path() / "vlcfg.001"); },
     {".: no node file (vlcfg.001 for node 1) here"}},
    {"NodeFileNoNodeReads",
     [](Board& board, testing::RunOptions&) { board.node_file(node_lines(board), "vlcfg.1"); },
     {"vlcfg.1: no node reads this file"}},
    {"TwoNodesOneBrokenList",
     [](Board& board, testing::RunOptions&) {
       std::vector<std::string> lines = node_lines(board, "menus/vl2.rip", "menus/vl2.bbs");
       board.node_file(lines, "vlcfg.002");
       board.write("work/vestrel.dat", list_cut_before(16));
     },
     // Told once, though both nodes read it.
     {"vestrel.dat: line 16: door 3 is cut short"}},
};

class BoardCheck : public ::testing::TestWithParam<BrokenBoard> {};

TEST_P(BoardCheck, SaysWhatWillGoWrongAndChangesNoFile) {
  const BrokenBoard& broken = GetParam();
  if (broken.not_on_windows) {
    SKIP_ON_WINDOWS(broken.not_on_windows);
  }
  Board board;
  testing::lay_clean_board(board);
  testing::RunOptions options{{"--check"}, "", board.dir.path().string(), {}};
  broken.lay(board, options);
  std::optional<testing::OtherNodeHoldingLock> other;
  if (broken.other_node_holds_the_lock) other.emplace(board.dir / "work/vestrel.dat");
  auto before = testing::board_files(board.dir.path());

  testing::CheckRun check = testing::check_run(testing::run_program("vestrel", options));

  EXPECT_EQ(testing::board_files(board.dir.path()), before);
  testing::expect_findings(check, broken.findings);
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardCheck, ::testing::ValuesIn(kBoards),
                         [](const ::testing::TestParamInfo<BrokenBoard>& info) { return info.param.name; });

// The tail is upper-cased before it is read, as every tail is.
TEST(BoardCheckRequest, IsTakenInEitherCase) {
  Board board;
  testing::lay_clean_board(board);
  testing::RunOptions options{{"--CHECK"}, "", board.dir.path().string(), {}};
  testing::CheckRun check = testing::check_run(testing::run_program("vestrel", options));
  EXPECT_EQ(check.summary, "vestrel --check: 1 node file, nothing wrong");
  EXPECT_EQ(check.status, 0);
}

}  // namespace
}  // namespace vestrel
