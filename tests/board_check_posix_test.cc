// vestrel --check on boards whose files this user may not write: as root,
// who may write anything, the check runs as nobody over a board nobody owns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/board_check_board.h"

namespace vestrel {
namespace {

using testing::Board;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct ClosedBoard {
  const char* name;
  std::function<void(Board&)> close;  // takes a right away from this user
  std::vector<std::string> findings;
};

// A failing case is named by its name, not its bytes.
void PrintTo(const ClosedBoard& board, std::ostream* out) { *out << board.name; }

void mode(Board& board, const std::string& name, mode_t bits) { chmod((board.dir / name).c_str(), bits); }

const ClosedBoard kBoards[] = {
    {"WorkDirectoryNotWritable",
     [](Board& board) { mode(board, "work", 0555); },
     {"vlcfg.001: line 1: the work directory |work is not writable by this user"}},
    {"MenuDirectoryNotWritable",
     [](Board& board) { mode(board, "menus", 0555); },
     {"vlcfg.001: line 3: the RIP menu's directory |menus is not writable by this user",
      "vlcfg.001: line 4: the text menu's directory |menus is not writable by this user"}},
    {"TextMenuReadOnly",
     [](Board& board) {
       board.write("menus/vl.bbs", "old menu");
       mode(board, "menus/vl.bbs", 0444);
     },
     {"vlcfg.001: line 4: the text menu |vl.bbs is read-only: vestrel cannot replace it"}},
    {"DoorListReadOnly",
     [](Board& board) { mode(board, "work/vestrel.dat", 0444); },
     {"vestrel.dat: the door list is read-only"}},
    {"DoorListUnreadable",
     [](Board& board) { mode(board, "work/vestrel.dat", 0200); },
     {"vestrel.dat: the door list cannot be read: Permission denied (error 70)"}},
    {"UsageLogReadOnly",
     [](Board& board) {
       board.write("work/vestrel.log", "");
       mode(board, "work/vestrel.log", 0444);
     },
     {"vestrel.log: the usage log cannot be appended by this user"}},
    {"LockReadOnly",
     [](Board& board) {
       board.write("work/vestrel.lck", "");
       mode(board, "work/vestrel.lck", 0444);
     },
     {"vestrel.lck: the door list's lock cannot be taken: Permission denied (error 70)"}},
};

class ClosedBoardCheck : public ::testing::TestWithParam<ClosedBoard> {};

TEST_P(ClosedBoardCheck, SaysWhatThisUserMayNotDoAndChangesNoFile) {
  Board board;
  testing::lay_clean_board(board);
  bool as_nobody = geteuid() == 0;
  if (as_nobody) {
    for (const auto& entry : fs::recursive_directory_iterator(board.dir.path())) {
      ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chown(board.dir.path().c_str(), kNobody, kNobody), 0);
  }
  GetParam().close(board);
  auto before = testing::board_files(board.dir.path());

  testing::Spawned spawned =
      testing::spawn_program("vestrel", {{"--check"}, "", board.dir.path().string(), {}}, [as_nobody] {
        if (as_nobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(99);
      });
  testing::CheckRun check = testing::check_run(testing::finish_program(spawned, ""));

  EXPECT_EQ(testing::board_files(board.dir.path()), before);
  testing::expect_findings(check, GetParam().findings);
  // So that the board can be removed by a user who is not root.
  for (const auto& entry : fs::recursive_directory_iterator(board.dir.path())) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, ClosedBoardCheck, ::testing::ValuesIn(kBoards),
                         [](const ::testing::TestParamInfo<ClosedBoard>& info) { return info.param.name; });

}  // namespace
}  // namespace vestrel
