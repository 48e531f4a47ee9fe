// The sample board run by vestrel.exe under wine, with the Windows node file
// the zip carries: the menus, the door list and DOOR.SYS come out byte for
// byte as the Linux build writes them.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "tests/test_util.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;

constexpr std::string_view kWindowsBoardRoot = "C:\\VESTREL\\BOARD";

struct BoardRun {
  std::string screen;
  std::string rip, text, list, door_sys;
  std::string ansi1, ansi2;  // the node file's ANSI pages: thirteen doors make two
};

std::string z_path(const fs::path& path) {
  std::string z = "Z:" + path.string();
  std::replace(z.begin(), z.end(), '/', '\\');
  return z;
}

// A fresh copy of the sample board; the Windows one gets the zip's node
// file, its C:\VESTREL\BOARD made windows_root (by default the copy's place
// on wine's drive Z:).
void copy_board(const fs::path& to, bool windows, std::string windows_root = {}) {
  fs::copy(std::string(VESTREL_EXAMPLES) + "/board", to, fs::copy_options::recursive);
  if (!windows) return;
  if (windows_root.empty()) windows_root = z_path(to);
  std::string config = testing::read_file(std::string(VESTREL_EXAMPLES) + "/windows/vlcfg.001");
  for (std::size_t at; (at = config.find(kWindowsBoardRoot)) != std::string::npos;) {
    config.replace(at, kWindowsBoardRoot.size(), windows_root);
  }
  testing::write_file(to / "vlcfg.001", config);
}

// \\SERVER\SHARE for a folder: wine serves a share as the folder that its
// prefix's dosdevices/unc/SERVER/SHARE leads to. Gone with the object.
class UncShare {
 public:
  UncShare(const fs::path& folder, const std::string& share) {
    const char* prefix = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    fs::path root = prefix ? fs::path(prefix) : fs::path(home ? home : "") / ".wine";
    link_ = root / "dosdevices" / "unc" / "vestrel-nodes" / share;
    fs::create_directories(link_.parent_path());
    fs::remove(link_);
    fs::create_directory_symlink(folder, link_);
    name_ = "\\\\vestrel-nodes\\" + share;
  }
  ~UncShare() {
    std::error_code ignored;
    fs::remove(link_, ignored);
  }
  const std::string& name() const { return name_; }

 private:
  fs::path link_;
  std::string name_;
};

BoardRun run_board(const fs::path& board, bool windows, const std::vector<std::string>& tail) {
  RunResult run;
  if (windows) {
    std::vector<std::string> args = {testing::windows_bin() + "/vestrel.exe"};
    args.insert(args.end(), tail.begin(), tail.end());
    run = testing::run_program("/usr/lib/wine/wine64", {args, "", board.string(), {}});
  } else {
    run = testing::run_program("vestrel", {tail, "", board.string(), {{"VESTREL_DRIVE_C", board.string()}}});
  }
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  return {run.out,
          testing::read_file(board / "NODE1/VESTREL.RIP"),
          testing::read_file(board / "NODE1/VESTREL.BBS"),
          testing::read_file(board / "DOORS/vestrel.dat"),
          testing::read_file(board / "NODE1/DOOR.SYS"),
          testing::read_file(board / "NODE1/VESTREL.ANS"),
          testing::read_file(board / "NODE1/VESTREL2.ANS")};
}

bool same(const BoardRun& a, const BoardRun& b) {
  return a.screen == b.screen && a.rip == b.rip && a.text == b.text && a.list == b.list && a.door_sys == b.door_sys &&
         a.ansi1 == b.ansi1 && a.ansi2 == b.ansi2;
}

void expect_same(const BoardRun& linux_run, const BoardRun& windows_run) {
  EXPECT_BYTES_EQ(linux_run.screen, windows_run.screen);
  EXPECT_BYTES_EQ(linux_run.rip, windows_run.rip);
  EXPECT_BYTES_EQ(linux_run.text, windows_run.text);
  EXPECT_BYTES_EQ(linux_run.list, windows_run.list);
  EXPECT_BYTES_EQ(linux_run.door_sys, windows_run.door_sys);
  EXPECT_BYTES_EQ(linux_run.ansi1, windows_run.ansi1);
  EXPECT_BYTES_EQ(linux_run.ansi2, windows_run.ansi2);
}

TEST(WindowsBoard, InitModeWritesTheLinuxBytes) {
  SKIP_WITHOUT_WINDOWS_PROGRAMS();
  testing::TempDir linux_dir, windows_dir;
  copy_board(linux_dir.path() / "board", false);
  copy_board(windows_dir.path() / "board", true);
  BoardRun linux_run = run_board(linux_dir.path() / "board", false, {});
  BoardRun windows_run = run_board(windows_dir.path() / "board", true, {});
  EXPECT_NE(linux_run.text.find("Door"), std::string::npos);
  EXPECT_NE(linux_run.ansi2.find("   Page 2 of 2"), std::string::npos);
  expect_same(linux_run, windows_run);
}

// A door run stamps the clock's date and time: runs in the same minute
// show the same, so a pair that straddles a minute is run again.
TEST(WindowsBoard, DoorModeWritesTheLinuxBytes) {
  SKIP_WITHOUT_WINDOWS_PROGRAMS();
  const std::vector<std::string> tail = {"*05", "#01", "/NR"};
  BoardRun linux_run, windows_run;
  for (int attempt = 0; attempt < 3; ++attempt) {
    testing::TempDir linux_dir, windows_dir;
    copy_board(linux_dir.path() / "board", false);
    copy_board(windows_dir.path() / "board", true);
    linux_run = run_board(linux_dir.path() / "board", false, tail);
    windows_run = run_board(windows_dir.path() / "board", true, tail);
    if (same(linux_run, windows_run)) break;
  }
  EXPECT_NE(linux_run.door_sys.find("\r\nGR\r\n"), std::string::npos);
  expect_same(linux_run, windows_run);
}

// A work directory on a share, named by its UNC path in the node file, as
// nodes on several machines name one board.
TEST(WindowsBoard, UncWorkDirectoryWritesTheLinuxBytes) {
  SKIP_WITHOUT_WINDOWS_PROGRAMS();
  const std::vector<std::string> tail = {"*05", "#01", "/NR"};
  BoardRun linux_run, windows_run;
  for (int attempt = 0; attempt < 3; ++attempt) {
    testing::TempDir linux_dir, windows_dir;
    copy_board(linux_dir.path() / "board", false);
    std::string share_name = windows_dir.path().filename().string();
    std::transform(share_name.begin(), share_name.end(), share_name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    UncShare share(windows_dir.path(), share_name);
    copy_board(windows_dir.path() / "board", true, share.name() + "\\board");
    EXPECT_NE(testing::read_file(windows_dir.path() / "board/vlcfg.001").find("\\\\vestrel-nodes\\"),
              std::string::npos);
    linux_run = run_board(linux_dir.path() / "board", false, tail);
    windows_run = run_board(windows_dir.path() / "board", true, tail);
    if (same(linux_run, windows_run)) break;
  }
  EXPECT_NE(linux_run.list.find("Walter Kowalski"), std::string::npos);
  expect_same(linux_run, windows_run);
}

}  // namespace
}  // namespace vestrel
