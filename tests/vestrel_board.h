// A board in a temporary directory for vestrel's tests: its node file, its
// DOOR.SYS and door list, and runs of vestrel on it with a fake console.
#pragma once

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "builder/run_driver.h"
#include "common/channels.h"
#include "common/console.h"
#include "common/door_list.h"
#include "common/runtime.h"
#include "tests/test_util.h"

namespace vestrel::testing {

// What vestrel shows, with line ends as "\n": the usage text of an empty
// tail, the banner, and the closing messages of a run for door.
inline constexpr std::string_view kUsage =
    "Vestrel params are  *xx  /NR #nn\n"
    "  *xx = Door Number\n"
    "  #nn = Node Number Default is node 01\n"
    "  /NR = Door is not a RIP door and vestrel will convert door.sys\n"
    "  /BD = Set bauds above 14400 to 19200\n"
    "  In any order....        \n"
    "  If no params are given VL will run in the Init mode.\n";
inline constexpr std::string_view kBanner = "Vestrel AT Work.....Version # 1.1 12/06/94\n";

inline std::string closing(std::string_view door) {
  return "\nDoor Number " + std::string(door) + " Updated\nV e s t r e l    Complete !!\n";
}

// One door as its six lines stand in vestrel.dat.
struct DoorLines {
  std::string name;
  std::string last_user = "NoBody";
  int times_used = 0;
  std::string graphics = "NAR";
  std::string date = "00-00";
  std::string time = "00:00";
};

inline std::string door_list_bytes(const std::vector<DoorLines>& doors) {
  std::string bytes;
  for (const DoorLines& d : doors) {
    std::string used = (d.times_used < 0 ? "" : " ") + std::to_string(d.times_used) + " ";
    for (const std::string& line : {d.name, d.last_user, used, d.graphics, d.date, d.time}) bytes += line + "\r\n";
  }
  return bytes;
}

// Times used summed over a list as it stands on disk, for counting stamps.
inline long total_uses(const std::string& bytes) {
  std::istringstream lines(bytes);
  std::string line;
  long total = 0;
  for (int i = 0; std::getline(lines, line); ++i) {
    if (i % 6 == 2) total += std::strtol(line.c_str(), nullptr, 10);
  }
  return total;
}

// The real file system, but a relative DOS path is taken from root (as the
// program's current directory would be), and a busy lock is given up sooner.
class BoardFileSystem : public FileSystem {
 public:
  BoardFileSystem(FileSystem& real, std::string root) : real_(real), root_(std::move(root)) {}
  std::chrono::milliseconds lock_timeout{10'000};

  std::string resolve(std::string_view dos_path) override { return real_.resolve(rooted(dos_path)); }
  std::unique_ptr<ReadableFile> open_read(std::string_view dos_path) override {
    return real_.open_read(rooted(dos_path));
  }
  std::unique_ptr<WritableFile> open_replace(std::string_view dos_path) override {
    return real_.open_replace(rooted(dos_path));
  }
  std::unique_ptr<WritableFile> open_append(std::string_view dos_path) override {
    return real_.open_append(rooted(dos_path));
  }
  void remove(std::string_view dos_path) override { real_.remove(rooted(dos_path)); }
  std::optional<FileTime> modified_at(std::string_view dos_path) override {
    return real_.modified_at(rooted(dos_path));
  }
  std::unique_ptr<FileLock> lock_beside(std::string_view dos_path, std::string_view lock_name,
                                        std::chrono::milliseconds) override {
    return real_.lock_beside(rooted(dos_path), lock_name, lock_timeout);
  }
  void make_durable() override { real_.make_durable(); }

 private:
  std::string rooted(std::string_view dos_path) const {
    bool relative = !dos_path.empty() && dos_path[0] != '/' && dos_path[0] != '\\' &&
                    !(dos_path.size() >= 2 && dos_path[1] == ':');
    return relative ? root_ + "/" + std::string(dos_path) : std::string(dos_path);
  }

  FileSystem& real_;
  std::string root_;
};

// Another node that holds the door list's lock from construction to destruction.
class OtherNodeHoldingLock : public LockHeldElsewhere {
 public:
  explicit OtherNodeHoldingLock(const std::string& door_list_path)
      : LockHeldElsewhere(door_list_path, std::string(kDoorListLockName)) {}
};

struct VestrelRun {
  std::string screen;  // line ends as "\n"
  std::string err;
};

// The node file names the work directory "work", DOOR.SYS beside it, and the
// menus in "menus"; all of them absolute, so the board may lie anywhere.
class Board {
 public:
  Board() {
    std::filesystem::create_directory(dir.path() / "work");
    std::filesystem::create_directory(dir.path() / "menus");
    node_file({dir / "work", dir / "DOOR.SYS", dir / "menus/vl.rip", dir / "menus/vl.bbs"});
  }

  void node_file(const std::vector<std::string>& lines, std::string name = "vlcfg.001") {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    write(name, bytes);
  }
  void write(const std::string& name, std::string_view bytes) { write_file(dir / name, bytes); }
  std::string read(const std::string& name) const { return read_file(dir / name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

  VestrelRun run(std::string_view tail, FileSystem* underneath = nullptr) {
    BoardFileSystem files(underneath ? *underneath : system_file_system(), dir.path().string());
    files.lock_timeout = lock_timeout;
    FakeTerminal terminal;
    Channels channels(files);
    Console console(terminal);
    Runtime runtime{files, channels, console, clock};
    std::ostringstream err;
    run_vestrel(runtime, read_command_args(tail), err);
    EXPECT_EQ(channels.lowest_free(), 1) << "every channel closed";
    return {terminal.screen, err.str()};
  }

  TempDir dir;
  FakeClock clock{ClockReading{1995, 3, 3, 10, 41, 7, 0}};
  std::chrono::milliseconds lock_timeout{500};
};

}  // namespace vestrel::testing
