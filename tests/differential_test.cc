// The Linux build and the Windows build (vestrel.exe under wine) run on the
// same random boards: hostile names, DOS paths with drives, ".." and odd
// case, short and odd drop files, odd tails, files that are missing or in
// the way. Every file of the board, the console, the error stream and the
// status must come out byte for byte the same.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_util.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;

constexpr int kBoardsPerGroup = 100;

// One random board: the files to lay out (a name ending in "/" is a
// directory) and the command tail to run it with.
struct Board {
  std::map<std::string, std::string> files;
  std::vector<std::string> tail;
  std::string described;  // for a report: the node file and the tail
};

class BoardMaker {
 public:
  BoardMaker(unsigned seed, char drive) : random_(seed), drive_(drive) {}

  Board make() {
    Board board;
    board.files["DOORS/"] = "";
    board.files["NODE1/"] = "";
    board.files["NODE2/"] = "";
    if (one_in(3)) board.files["MENUS/"] = "";
    board.files["DOORS/vestrel.dat"] = door_list(pick({0, 1, 3, 9, 10, 11, 23}));
    board.files["NODE1/DOOR.SYS"] = drop_file();
    board.files["NODE2/door.sys"] = drop_file();
    if (one_in(4)) board.files["NODE1/VESTREL.RIP"] = "old rip\r\n";
    if (one_in(4)) board.files["NODE1/VESTREL.BBS"] = "old bbs\r\n";
    inject_failure(board);

    int node = pick({1, 1, 1, 2, 3});
    std::string node_file =
        path_to("DOORS") + "\r\n" +
        path_to("NODE" + std::to_string(node == 3 ? 1 : node) + "/" +
                pick<std::string>({"DOOR.SYS", "door.sys", "Door.Sys"})) +
        "\r\n" + path_to(menu_dir(board) + "/" + pick<std::string>({"VESTREL.RIP", "vestrel.rip", "MENU.RIP"})) +
        "\r\n" + path_to(menu_dir(board) + "/" + pick<std::string>({"VESTREL.BBS", "Menu.Bbs"})) + "\r\n" +
        pick<std::string>({"", "Y\r\n", "N\r\n", "y\r\n", " \r\n"});
    if (one_in(12)) node_file = node_file.substr(0, node_file.find("\r\n") + 2);  // a node file cut short
    board.files["vlcfg.00" + std::to_string(node)] = node_file;
    board.tail = tail(node);
    board.described = "node file vlcfg.00" + std::to_string(node) + ":\n" + node_file + "\ntail:";
    for (const std::string& word : board.tail) board.described += " " + word;
    return board;
  }

 private:
  bool one_in(int n) { return std::uniform_int_distribution<int>(1, n)(random_) == 1; }
  template <typename T>
  T pick(std::initializer_list<T> choices) {
    std::vector<T> all(choices);
    return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random_)];
  }
  int pick(std::initializer_list<int> choices) { return pick<int>(choices); }

  // A DOS path to a place of the board, spelled any of the ways DOS takes.
  std::string path_to(const std::string& place) {
    std::string dos = place;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    if (one_in(3)) {
      for (char& c : dos) {
        if (std::isalpha(static_cast<unsigned char>(c)) && one_in(2)) c = static_cast<char>(c ^ 0x20);
      }
    }
    std::string d(1, drive_);
    switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
      case 0: return d + ":" + dos;                // the drive's current directory
      case 1: return d + ":\\NODE2\\..\\" + dos;   // ".." through a directory that is there
      case 2: return d + ":\\NOSUCH\\..\\" + dos;  // and through one that is not
      case 3: return dos;                          // from the current directory
      case 4: std::replace(dos.begin(), dos.end(), '\\', '/'); return d + ":/" + dos;
      case 5: return std::string(1, static_cast<char>(drive_ | 0x20)) + ":\\.\\" + dos;
      case 6: return d + ":\\MISSING\\" + dos;  // a directory that is not there
      default: return d + ":\\" + dos;
    }
  }

  std::string menu_dir(const Board& board) { return board.files.count("MENUS/") ? "MENUS" : "NODE1"; }

  std::string hostile_name() {
    return pick<std::string>({"Chess", "Legend of the Red Dragon", "\"Quoted, with comma\"", "Comma, Inc",
                              "@0C@Red@CLS@", "  padded  ", "Caf\x82 \x90t\xe9", "** OFF LINE **", "x", "",
                              "A name far too long for any column of the menu", "tab\there", "semi;colon",
                              "back\\slash", "Z\x1aZ"});
  }

  std::string door_list(int doors) {
    std::string bytes;
    for (int i = 1; i <= doors; ++i) {
      bytes += hostile_name() + "\r\n";
      bytes += (one_in(5) ? std::string("** OFF LINE **") : hostile_name()) + "\r\n";
      bytes += pick<std::string>({"0", "7", "-3", "32767", "99999", "12abc", "", "3.5"}) + "\r\n";
      bytes += pick<std::string>({"NAR", "N", "AR", "", "RRRR", "x y"}) + "\r\n";
      bytes += pick<std::string>({"01-02", "12-31", "", "1-2"}) + "\r\n";
      bytes += pick<std::string>({"10:41", "", "9:5", "23:59"}) + "\r\n";
    }
    if (one_in(8)) bytes.resize(bytes.size() / 2);  // cut in the middle of a door
    return bytes;
  }

  std::string drop_file() {
    int lines = pick({52, 52, 52, 20, 19, 10, 9, 0, 60});
    std::string bytes;
    for (int line = 1; line <= lines; ++line) {
      std::string value = "v" + std::to_string(line);
      if (line == 2) value = pick<std::string>({"28800", "14400", "38400", "", "abc"});
      if (line == 10) value = hostile_name();
      if (line == 20) value = pick<std::string>({"GR", "NG", "RIP", "7E", "gr", ""});
      bytes += value + "\r\n";
    }
    if (one_in(10)) bytes += "\x1a trailing bytes";
    return bytes;
  }

  // Now and then a file missing, or a directory where a file should be.
  void inject_failure(Board& board) {
    switch (std::uniform_int_distribution<int>(0, 11)(random_)) {
      case 0: board.files.erase("DOORS/vestrel.dat"); break;
      case 1: board.files["DOORS/vestrel.lck/"] = ""; break;
      case 2: board.files.erase("NODE1/DOOR.SYS"); break;
      case 3: board.files.erase("NODE1/DOOR.SYS"), board.files["NODE1/DOOR.SYS/"] = ""; break;
      case 4: board.files["NODE1/VESTREL.BBS/"] = "", board.files.erase("NODE1/VESTREL.BBS"); break;
      case 5: board.files["DOORS/vestrel.dat"] = door_list(101); break;
      default: break;
    }
  }

  std::vector<std::string> tail(int node) {
    std::vector<std::string> words;
    std::string n = "#0" + std::to_string(node);
    switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
      case 0: return {};
      case 1: return {n};
      case 2: return {"*05", n, "/NR"};
      case 3: return {"/bd", "*03", n};
      case 4: return {"*5", n};
      case 5: return {"*XX", n};
      case 6: return {"*99", n, "/nr", "/BD"};
      case 7: return {"*00", n};
      case 8: return {"junk", "*01", n};
      default: return {"*0" + std::to_string(pick({1, 2, 4, 9})), n};
    }
  }

  std::mt19937 random_;
  char drive_;
};

void lay_out(const fs::path& root, const Board& board) {
  fs::create_directory(root);
  for (const auto& [name, bytes] : board.files) {
    if (name.ends_with("/")) fs::create_directories(root / name);
  }
  for (const auto& [name, bytes] : board.files) {
    if (!name.ends_with("/")) testing::write_file(root / name, bytes);
  }
}

// Every file and directory under root, with the bytes of each file.
std::map<std::string, std::string> contents(const fs::path& root) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string name = fs::relative(entry.path(), root).generic_string();
    found[name + (entry.is_directory() ? "/" : "")] = entry.is_directory() ? "" : testing::read_file(entry.path());
  }
  return found;
}

// The drive letter as wine sees it: a link in its prefix's dosdevices to
// the Windows copy of the board. Gone with the object.
class WineDrive {
 public:
  WineDrive(char letter, const fs::path& folder) {
    const char* prefix = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    fs::path root = prefix ? fs::path(prefix) : fs::path(home ? home : "") / ".wine";
    link_ = root / "dosdevices" / (std::string(1, static_cast<char>(letter | 0x20)) + ":");
    std::error_code ignored;
    fs::remove(link_, ignored);
    fs::create_directory_symlink(folder, link_);
  }
  ~WineDrive() {
    std::error_code ignored;
    fs::remove(link_, ignored);
  }

 private:
  fs::path link_;
};

// The failure file starts each line with the second the run failed in,
// which two runs need not share: that stamp is left out of the comparison.
std::string without_seconds(std::string bytes) {
  constexpr std::size_t kStamp = 19;  // 2026-12-13 14:07:40
  for (std::size_t line = 0; line < bytes.size();) {
    if (bytes.size() - line >= kStamp) bytes.replace(line, kStamp, std::string(kStamp, '#'));
    std::size_t end = bytes.find('\n', line);
    line = end == std::string::npos ? bytes.size() : end + 1;
  }
  return bytes;
}

// Where no node file is found, vestrel names the directory it looked in:
// the board's own place on each system, left out of the comparison.
std::string without_board_place(std::string err, const std::string& place) {
  const std::string looked = "vestrel: no node file ";
  for (std::size_t at = err.find(looked); at != std::string::npos; at = err.find(looked, at + 1)) {
    if (err.compare(at + looked.size(), place.size(), place) == 0)
      err.replace(at + looked.size(), place.size(), "<board>/");
  }
  return err;
}

struct Outcome {
  RunResult run;
  std::map<std::string, std::string> files;
};

long minute_now() {
  return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A group of boards from one seed, on a drive letter of their own so that
// groups may run at once.
class Differential : public ::testing::TestWithParam<int> {};

TEST_P(Differential, BothBuildsWriteTheSameBytes) {
  SKIP_WITHOUT_WINDOWS_PROGRAMS();
  const int group = GetParam();
  const char drive = static_cast<char>('K' + group);
  BoardMaker maker(static_cast<unsigned>(1000 + group), drive);
  for (int b = 0; b < kBoardsPerGroup; ++b) {
    Board board = maker.make();
    SCOPED_TRACE("board " + std::to_string(b) + " of group " + std::to_string(group) + "\n" + board.described);
    Outcome linux_side, windows_side;
    std::string linux_place;
    for (int attempt = 0; attempt < 3; ++attempt) {
      testing::TempDir dir;
      fs::path linux_root = dir.path() / "linux", windows_root = dir.path() / "windows";
      linux_place = linux_root.string() + "/";
      lay_out(linux_root, board);
      lay_out(windows_root, board);
      WineDrive wine_drive(drive, windows_root);
      long minute = minute_now();
      std::vector<std::string> wine_args = {testing::windows_bin() + "/vestrel.exe"};
      wine_args.insert(wine_args.end(), board.tail.begin(), board.tail.end());
      linux_side.run = testing::run_program(
          "vestrel",
          {board.tail, "", linux_root.string(), {{"VESTREL_DRIVE_" + std::string(1, drive), linux_root.string()}}});
      windows_side.run = testing::run_program("/usr/lib/wine/wine64", {wine_args, "", windows_root.string(), {}});
      // wine now and then ends a program before its first line: a run that
      // printed nothing at all where the Linux one printed something is run
      // once more on a fresh copy. A second silence is a real difference.
      if (windows_side.run.status != 0 && windows_side.run.out.empty() && windows_side.run.err.empty() &&
          !(linux_side.run.out.empty() && linux_side.run.err.empty())) {
        fs::remove_all(windows_root);
        lay_out(windows_root, board);
        windows_side.run = testing::run_program("/usr/lib/wine/wine64", {wine_args, "", windows_root.string(), {}});
      }
      linux_side.files = contents(linux_root);
      windows_side.files = contents(windows_root);
      // A door run stamps the minute: a pair that straddles one runs again.
      if (minute_now() == minute) break;
    }
    EXPECT_EQ(linux_side.run.status, windows_side.run.status);
    EXPECT_BYTES_EQ(linux_side.run.out, windows_side.run.out);
    EXPECT_BYTES_EQ(without_board_place(linux_side.run.err, linux_place),
                    without_board_place(windows_side.run.err, std::string(1, drive) + ":\\"));
    std::string linux_names, windows_names;
    for (const auto& [name, bytes] : linux_side.files) linux_names += name + "\n";
    for (const auto& [name, bytes] : windows_side.files) windows_names += name + "\n";
    EXPECT_EQ(linux_names, windows_names);
    for (const auto& [name, bytes] : linux_side.files) {
      auto other = windows_side.files.find(name);
      if (other != windows_side.files.end()) {
        SCOPED_TRACE(name);
        if (name.ends_with("vestrel.err")) {
          EXPECT_BYTES_EQ(without_seconds(bytes), without_seconds(other->second));
        } else {
          EXPECT_BYTES_EQ(bytes, other->second);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, Differential, ::testing::Range(0, 4),
                         [](const auto& info) { return "Group" + std::to_string(info.param); });

}  // namespace
}  // namespace vestrel
