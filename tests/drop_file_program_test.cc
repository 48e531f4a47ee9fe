// vestrel and vlview on a node whose host writes DOOR.SYS, DOOR32.SYS or
// both: which file is read, what is stamped, and the file's bytes after.
// Not on Windows: the board finds C: by VESTREL_DRIVE_C, which means nothing there.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "common/door_list.h"
#include "tests/test_util.h"
#include "tests/vestrel_board.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;

constexpr int kDoors = 2;

// The eleven lines of a DOOR32.SYS, each with line_end.
std::string door32_sys(std::string_view name = "Walter Kowalski", std::string_view baud = "38400",
                       std::string_view emulation = "3", std::string_view line_end = "\r\n") {
  std::string bytes;
  for (std::string_view line :
       {std::string_view("2"), std::string_view("1412"), baud, std::string_view("Night Owl BBS 2.1"),
        std::string_view("17"), name, std::string_view("walt"), std::string_view("30"), std::string_view("45"),
        emulation, std::string_view("1")}) {
    bytes += std::string(line) + std::string(line_end);
  }
  return bytes;
}

// A DOOR.SYS of 52 lines: baud on line 2, name on 10, graphics on 20.
std::string door_sys(std::string_view name = "Nina Door", std::string_view graphics = "RIP",
                     std::string_view line_end = "\r\n") {
  std::string bytes;
  for (int line = 1; line <= 52; ++line) {
    if (line == 2) bytes += "28800";
    else if (line == 10) bytes += name;
    else if (line == 20) bytes += graphics;
    else bytes += "value " + std::to_string(line);
    bytes += line_end;
  }
  return bytes;
}

// The lines of bytes up to its first Ctrl-Z (what a DOS reader sees), for dots.
int lines_in(std::string_view bytes, std::string_view line_end) {
  std::string_view data = bytes.substr(0, bytes.find('\x1a'));
  int lines = 0;
  for (std::size_t at = 0; at < data.size(); ++lines) {
    std::size_t end = data.find(line_end, at);
    at = end == std::string_view::npos ? data.size() : end + line_end.size();
  }
  return lines;
}

// A node whose node file names NODE\<drop name>, two doors in WORK.
class Node {
 public:
  explicit Node(std::string_view drop_name) {
    fs::create_directories(dir.path() / "WORK");
    fs::create_directories(dir.path() / "NODE");
    testing::write_file(dir / "vlcfg.001", "C:\\WORK\r\nC:\\NODE\\" + std::string(drop_name) +
                                               "\r\nC:\\NODE\\VL.RIP\r\nC:\\NODE\\VL.BBS\r\nN\r\n");
    testing::write_file(dir / "WORK/vestrel.dat", testing::door_list_bytes({{"Chess"}, {"Go"}}));
  }
  void write(std::string_view name, std::string_view bytes) const {
    testing::write_file(dir / ("NODE/" + std::string(name)), bytes);
  }
  // Written an hour ago, as a drop file a host left for an earlier door.
  void write_stale(std::string_view name, std::string_view bytes) const {
    write(name, bytes);
    fs::path path = dir.path() / "NODE" / name;
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  }
  std::string read(std::string_view name) const { return testing::read_file(dir / ("NODE/" + std::string(name))); }
  RunResult run(const std::string& program, std::vector<std::string> args) const {
    return testing::run_program(program,
                                {std::move(args), "", dir.path().string(), {{"VESTREL_DRIVE_C", dir.path().string()}}});
  }
  // As a user who may not write a read-only file, which root may: as nobody
  // when the test runs as root, the node open to every user but the
  // directory unsearchable (when given), which that user may not search.
  RunResult run_unprivileged(std::vector<std::string> args, const fs::path& unsearchable = {}) const {
    if (geteuid() == 0) {
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
        if (entry.is_directory() || entry.path().parent_path() == dir.path() / "WORK") {
          fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
        }
      }
      fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
    }
    if (!unsearchable.empty()) fs::permissions(unsearchable, fs::perms::owner_read | fs::perms::owner_write);
    RunResult result;
    if (geteuid() != 0) {
      result = run("vestrel", std::move(args));
    } else {
      testing::Spawned spawned = testing::spawn_program(
          "vestrel", {std::move(args), "", dir.path().string(), {{"VESTREL_DRIVE_C", dir.path().string()}}}, [] {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
          });
      result = testing::finish_program(spawned, "");
    }
    if (!unsearchable.empty()) fs::permissions(unsearchable, fs::perms::owner_all);
    return result;
  }
  std::string last_user() const {
    Channels channels(system_file_system());
    return read_door_list(channels, dir / "WORK/vestrel.dat").door(1).last_user;
  }

  testing::TempDir dir;
};

std::string dots(int count) { return std::string(static_cast<std::size_t>(count), '.'); }

struct ReadCase {
  const char* name;
  const char* file;  // the name the node file gives, and the file there
  std::string before;
  std::vector<std::string> tail;
  std::string after;    // empty: the file as it was
  const char* stamped;  // door 1's last user after the run
  bool no_rip_message = false;
  bool read_only = false;
  const char* err = "";      // a run that fails
  const char* warning = "";  // a run that goes on, but tells the sysop
};

// A DOOR32.SYS of every shape, and DOOR.SYS beside it for the line ends,
// through the real program: the screen, the stamp and the file's bytes.
TEST(DropFileProgram, EachFileReadAsItsNameSays) {
  const std::string lf_door32 = door32_sys("Lena Linux", "57600", "3", "\n");
  const std::string lf_door_sys = door_sys("Lars Linux", "RIP", "\n");
  std::string lf_door_sys_after = lf_door_sys;
  lf_door_sys_after.replace(lf_door_sys_after.find("\n28800\n"), 7, "\n19200\n");
  lf_door_sys_after.replace(lf_door_sys_after.find("\nRIP\n"), 5, "\nGR\n");
  const std::string no_last_end = "1\r\n0\r\n0\r\nBBS\r\n17\r\nLocal Sysop\r\nsysop\r\n255\r\n999\r\n3\r\n1";
  const ReadCase cases[] = {
      // The caller's real name, not line 10 (the emulation digit).
      {"real name stamped", "DOOR32.SYS", door32_sys(), {"*01"}, "", "Walter Kowalski"},
      {"name in any case", "door32.sys", door32_sys("Mia Lower"), {"*01"}, "", "Mia Lower"},
      {"Mixed case", "Door32.Sys", door32_sys("Max Mixed"), {"*01"}, "", "Max Mixed"},
      {"RIP made ANSI",
       "DOOR32.SYS",
       door32_sys(),
       {"*01", "/NR"},
       door32_sys("Walter Kowalski", "38400", "1"),
       "Walter Kowalski",
       true},
      {"ANSI left alone", "DOOR32.SYS", door32_sys("A", "38400", "1"), {"*01", "/NR"}, "", "A"},
      {"ASCII left alone", "DOOR32.SYS", door32_sys("A", "38400", "0"), {"*01", "/NR"}, "", "A"},
      {"Avatar left alone", "DOOR32.SYS", door32_sys("A", "38400", "2"), {"*01", "/NR"}, "", "A"},
      {"max graphics left alone", "DOOR32.SYS", door32_sys("A", "38400", "4"), {"*01", "/NR"}, "", "A"},
      {"3 with a blank is not RIP", "DOOR32.SYS", door32_sys("A", "38400", "3 "), {"*01", "/NR"}, "", "A"},
      {"RIP without /NR",
       "DOOR32.SYS",
       door32_sys("A", "38400", "3"),
       {"*01", "/BD", "#01"},
       door32_sys("A", "19200", "3"),
       "A"},
      {"baud above 14400",
       "DOOR32.SYS",
       door32_sys("A", "115200", "1"),
       {"*01", "/BD"},
       door32_sys("A", "19200", "1"),
       "A"},
      {"baud at 14400", "DOOR32.SYS", door32_sys("A", "14400", "1"), {"*01", "/BD"}, "", "A"},
      {"local caller, baud 0", "DOOR32.SYS", door32_sys("A", "0", "1"), {"*01", "/BD"}, "", "A"},
      {"baud without /BD", "DOOR32.SYS", door32_sys("A", "115200", "1"), {"*01"}, "", "A"},
      {"both at once",
       "DOOR32.SYS",
       door32_sys("B", "33600", "3"),
       {"/bd", "*01", "/nr"},
       door32_sys("B", "19200", "1"),
       "B",
       true},
      // Hosts on Linux end lines in LF alone: kept so, and every other byte.
      {"LF line ends",
       "DOOR32.SYS",
       lf_door32,
       {"*01", "/NR", "/BD"},
       door32_sys("Lena Linux", "19200", "1", "\n"),
       "Lena Linux",
       true},
      {"DOOR.SYS with LF line ends",
       "DOOR.SYS",
       lf_door_sys,
       {"*01", "/NR", "/BD"},
       lf_door_sys_after,
       "Lars Linux",
       true},
      {"no last line end",
       "DOOR32.SYS",
       no_last_end,
       {"*01", "/NR"},
       "1\r\n0\r\n0\r\nBBS\r\n17\r\nLocal Sysop\r\nsysop\r\n255\r\n999\r\n1\r\n1\r\n",
       "Local Sysop",
       true},
      // A rewrite keeps every byte from a Ctrl-Z on.
      {"Ctrl-Z after the last line",
       "DOOR32.SYS",
       door32_sys() + "\x1a"
                      "host's own\r\n",
       {"*01", "/NR"},
       door32_sys("Walter Kowalski", "38400", "1") + "\x1a"
                                                     "host's own\r\n",
       "Walter Kowalski",
       true},
      {"Ctrl-Z in the name",
       "DOOR32.SYS",
       door32_sys("Ann\x1a"
                  "Evil",
                  "38400", "3"),
       {"*01", "/BD", "/NR"},
       "2\r\n1412\r\n19200\r\nNight Owl BBS 2.1\r\n17\r\nAnn\x1a"
       "Evil\r\nwalt\r\n30\r\n45\r\n3\r\n1\r\n",
       "Ann"},
      // Too short for a name: no failure, but no blank stamped over the last
      // user's name either, and the sysop is told.
      {"five lines",
       "DOOR32.SYS",
       "2\r\n1412\r\n38400\r\nBBS\r\n17\r\n",
       {"*01", "/NR", "/BD"},
       "2\r\n1412\r\n19200\r\nBBS\r\n17\r\n",
       "NoBody",
       false,
       false,
       "",
       "drop file C:\\NODE\\DOOR32.SYS gives no caller (it has 5 lines, and the name is line 6), so this run counts "
       "no use: see that the host writes a whole DOOR32.SYS there for this door, and line 2 of vlcfg.001"},
      {"empty file",
       "DOOR32.SYS",
       "",
       {"*01", "/NR", "/BD"},
       "",
       "NoBody",
       false,
       false,
       "",
       "drop file C:\\NODE\\DOOR32.SYS gives no caller (it is empty), so this run counts no use: see that the host "
       "writes a whole DOOR32.SYS there for this door, and line 2 of vlcfg.001"},
      // The name is data: what would be markup in the list or a menu is left out, as for DOOR.SYS.
      {"hostile name",
       "DOOR32.SYS",
       door32_sys("@X4F@Eve, \"the\" |01<b>", "38400", "1"),
       {"*01", "/NR"},
       "",
       "X4FEve the 01b"},
      {"read-only file, nothing to change",
       "DOOR32.SYS",
       door32_sys("R", "38400", "1"),
       {"*01", "/NR"},
       "",
       "R",
       false,
       true},
      {"read-only file to rewrite",
       "DOOR32.SYS",
       door32_sys("R"),
       {"*01", "/NR"},
       "",
       "NoBody",
       true,
       true,
       "vestrel: Permission denied (error 70), file C:\\NODE\\DOOR32.SYS\n"},
      // Only the name DOOR32.SYS says DOOR32.SYS.
      {"DOOR.SYS named file", "DOOR.SYS", door_sys(), {"*01", "/NR"}, door_sys("Nina Door", "GR"), "Nina Door", true},
      {"a longer name", "XDOOR32.SYS", door_sys(), {"*01"}, "", "Nina Door"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node node(c.file);
    node.write(c.file, c.before);
    if (c.read_only)
      fs::permissions(node.dir.path() / "NODE" / c.file,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RunResult run = c.read_only ? node.run_unprivileged(c.tail) : node.run("vestrel", c.tail);
    std::string line_end = c.before.find("\r\n") == std::string::npos && !c.before.empty() ? "\n" : "\r\n";
    int lines = lines_in(c.before, line_end);
    std::string screen = std::string(testing::kBanner) + ".." + dots(lines);
    if (c.no_rip_message) screen += "Setting RIP to GR\n";
    if (*c.err) {
      EXPECT_EQ(run.out, screen + " error\n");
    } else {
      if (!c.after.empty()) screen += dots(lines);
      EXPECT_EQ(run.out, screen + ".." + dots(kDoors) + testing::closing(" 1 "));
    }
    EXPECT_EQ(run.err, *c.warning ? "vestrel: warning: " + std::string(c.warning) + "\n" : std::string(c.err));
    EXPECT_EQ(run.status, 0);
    EXPECT_BYTES_EQ(c.after.empty() ? c.before : c.after, node.read(c.file));
    EXPECT_EQ(node.last_user(), c.stamped);
    std::vector<std::string> left = {c.file};
    if (!*c.err) left.insert(left.end(), {"VL.BBS", "VL.RIP"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(testing::list_dir(node.dir.path() / "NODE"), left) << "no temporary file left";
  }
}

struct ChoiceCase {
  const char* name;
  const char* named;  // by the node file
  const char* fresh;  // written just now; nullptr for none
  const char* stale;  // written an hour ago; nullptr for none
  const char* read;   // the file the run reads and adjusts; nullptr: none, a failure
  const char* stamped;
};

// One node file for doors that get different drop files: the named file, or
// the other kind beside it when that one is missing or was written later.
TEST(DropFileProgram, TheOtherKindBesideItWhenMissingOrNewer) {
  const ChoiceCase cases[] = {
      {"named DOOR.SYS, only DOOR32.SYS there", "DOOR.SYS", "DOOR32.SYS", nullptr, "DOOR32.SYS", "Walter Kowalski"},
      {"named DOOR32.SYS, only DOOR.SYS there", "DOOR32.SYS", "DOOR.SYS", nullptr, "DOOR.SYS", "Nina Door"},
      {"lower case names", "door.sys", "door32.sys", nullptr, "door32.sys", "Walter Kowalski"},
      {"DOOR32.SYS newer", "DOOR.SYS", "DOOR32.SYS", "DOOR.SYS", "DOOR32.SYS", "Walter Kowalski"},
      {"DOOR.SYS newer", "DOOR.SYS", "DOOR.SYS", "DOOR32.SYS", "DOOR.SYS", "Nina Door"},
      {"named DOOR32.SYS, DOOR.SYS newer", "DOOR32.SYS", "DOOR.SYS", "DOOR32.SYS", "DOOR.SYS", "Nina Door"},
      {"neither there", "DOOR.SYS", nullptr, nullptr, nullptr, "NoBody"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node node(c.named);
    auto bytes = [](std::string_view name) { return upper_case(name) == "DOOR32.SYS" ? door32_sys() : door_sys(); };
    if (c.stale) node.write_stale(c.stale, bytes(c.stale));
    if (c.fresh) node.write(c.fresh, bytes(c.fresh));
    RunResult run = node.run("vestrel", {"*01", "/NR"});
    EXPECT_EQ(node.last_user(), c.stamped);
    if (!c.read) {
      EXPECT_EQ(run.err, "vestrel: File not found (error 53), file C:\\NODE\\" + std::string(c.named) + "\n");
      continue;
    }
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Setting RIP to GR"), std::string::npos);
    // Only the file read is adjusted; the other stays as the host left it.
    for (const char* name : {c.fresh, c.stale}) {
      if (!name) continue;
      std::string as_written = bytes(name);
      if (std::string_view(name) == c.read) {
        EXPECT_NE(node.read(name), as_written) << name;
      } else {
        EXPECT_BYTES_EQ(as_written, node.read(name));
      }
    }
  }
}

// A node directory that this user may not search hides no drop file: the
// run fails naming the denial, not a missing file, and stamps nothing.
TEST(DropFileProgram, ANodeDirectoryThatMayNotBeSearchedIsDenied) {
  Node node("DOOR.SYS");
  node.write("DOOR.SYS", door_sys());
  RunResult run = node.run_unprivileged({"*01"}, node.dir.path() / "NODE");
  EXPECT_EQ(run.err, "vestrel: Permission denied (error 70), file C:\\NODE\\DOOR.SYS\n");
  EXPECT_EQ(node.last_user(), "NoBody");
}

// Written within the same two seconds (a host that writes every kind at
// once, a board just copied), the named file is the one read.
TEST(DropFileProgram, WrittenTogetherTheNamedOneIsRead) {
  for (const char* named : {"DOOR.SYS", "DOOR32.SYS"}) {
    SCOPED_TRACE(named);
    Node node(named);
    node.write("DOOR.SYS", door_sys());
    node.write("DOOR32.SYS", door32_sys());
    fs::last_write_time(node.dir.path() / "NODE/DOOR32.SYS",
                        fs::last_write_time(node.dir.path() / "NODE/DOOR.SYS") + std::chrono::milliseconds(1500));
    ASSERT_EQ(node.run("vestrel", {"*01"}).err, "");
    EXPECT_EQ(node.last_user(), std::string_view(named) == "DOOR.SYS" ? "Nina Door" : "Walter Kowalski");
  }
}

// vlview fills in the caller's first name and minutes from the file vestrel
// would read.
TEST(DropFileProgram, VlviewFillsTheCallerFromDoor32Sys) {
  Node node("DOOR.SYS");
  node.write("DOOR32.SYS", door32_sys("Zelda Q Caller"));
  ASSERT_EQ(node.run("vestrel", {}).err, "");
  RunResult view = node.run("vlview", {"--fill"});
  ASSERT_EQ(view.status, 0) << view.err;
  EXPECT_NE(view.out.find("Zelda You have 45 Minites left"), std::string::npos) << testing::visible(view.out);
}

}  // namespace
}  // namespace vestrel
