// A board in a temporary directory for vestrel's tests: its node file, its
// DOOR.SYS and door list, and runs of vestrel on it with a fake console.
#pragma once

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "builder/failure_file.h"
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

// Why after is not what a failed run may make of vestrel.err that held
// before: the same bytes, or before's newest whole lines, only as few
// dropped as the limit asks, then one line of a date and time followed by
// suffix. Empty when it is.
inline std::string failure_file_fault(std::string_view before, std::string_view after, std::string_view suffix) {
  if (after == before) return {};
  constexpr std::size_t kStamp = 19;  // "1995-03-03 10:41:07"
  if (!after.ends_with("\r\n")) return "no line end at the end";
  std::size_t start = after.size() - 2 - kStamp - suffix.size();
  if (after.size() < kStamp + suffix.size() + 2 || (start > 0 && after[start - 1] != '\n')) return "last line torn";
  std::string_view last = after.substr(start, after.size() - 2 - start);
  if (!last.ends_with(suffix)) return "last line is not the run's: " + visible(last);
  for (std::size_t i = 0; i < kStamp; ++i) {
    bool digit = last[i] >= '0' && last[i] <= '9';
    char mark = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '\0';
    if (mark ? last[i] != mark : !digit) return "no date and time: " + visible(last);
  }
  if (after.size() > kFailureFileLimit) return "past the limit: " + std::to_string(after.size()) + " bytes";
  std::string_view kept = after.substr(0, start);
  if (!before.ends_with(kept)) return "older lines changed";
  std::size_t dropped = before.size() - kept.size();
  if (dropped > 0) {
    if (before[dropped - 1] != '\n') return "cut inside a line";
    // One more old line would not have fitted.
    std::size_t newest_dropped = before.substr(0, dropped - 1).rfind('\n');
    newest_dropped = newest_dropped == std::string_view::npos ? 0 : newest_dropped + 1;
    if (after.size() + dropped - newest_dropped <= kFailureFileLimit) return "more lines dropped than needed";
  }
  return {};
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
  void remember_directories(bool on) override { real_.remember_directories(on); }

 private:
  std::string rooted(std::string_view dos_path) const {
    bool relative =
        !dos_path.empty() && dos_path[0] != '/' && dos_path[0] != '\\' && !(dos_path.size() >= 2 && dos_path[1] == ':');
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
  Board() { lay_out(); }
  // Under base instead of the system's temporary directory.
  explicit Board(const std::filesystem::path& base) : dir(base) { lay_out(); }

  void lay_out() {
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
    std::string err;
    run_vestrel(runtime, read_command_args(tail), err);
    EXPECT_EQ(channels.lowest_free(), 1) << "every channel closed";
    return {terminal.screen, err};
  }

  TempDir dir;
  FakeClock clock{ClockReading{1995, 3, 3, 10, 41, 7, 0}};
  std::chrono::milliseconds lock_timeout{500};
};

}  // namespace vestrel::testing
