// The programs killed at any moment, and run on a disk that fills up: every
// file they replace is the old whole file or the new whole file, and no
// temporary file outlives the next run.
// Not on Windows: ptrace kill sweeps, file size limits, a small tmpfs.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "builder/failure_file.h"
#include "builder/menu_writer.h"
#include "common/channels.h"
#include "common/console.h"
#include "common/door_list.h"
#include "common/node_config.h"
#include "common/usage_log.h"
#include "tests/test_util.h"
#include "tests/vestrel_board.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::DoorLines;
using testing::RunOptions;
using testing::RunResult;
using testing::Spawned;

constexpr std::string_view kCaller = "Kim Crash";

std::vector<std::string> crlf_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) end = bytes.size();
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(std::min(bytes.size(), end + 2));
  }
  return lines;
}

std::string crlf_join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A temporary file of a replacement of one of names: ".NAME.PID.XXXXXX".
bool temporary_of(const std::string& entry, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string prefix = "." + name + ".";
    if (!entry.starts_with(prefix)) continue;
    std::string rest = entry.substr(prefix.size());
    std::size_t dot = rest.find('.');
    if (dot != std::string::npos && dot > 0 && rest.size() - dot == 7 &&
        rest.substr(0, dot).find_first_not_of("0123456789") == std::string::npos) {
      return true;
    }
  }
  return false;
}

// What a directory holds beyond the expected names: temporary files of
// them are counted, anything else is a fault.
struct Leftovers {
  int temporaries = 0;
  std::string strangers;
};

Leftovers leftovers(const fs::path& dir, const std::vector<std::string>& expected) {
  Leftovers found;
  for (const std::string& entry : testing::list_dir(dir)) {
    if (std::find(expected.begin(), expected.end(), entry) != expected.end()) continue;
    if (temporary_of(entry, expected)) ++found.temporaries;
    else found.strangers += " " + entry;
  }
  return found;
}

// Ignoring SIGXFSZ makes a write past the limit fail with EFBIG, as a full disk would.
std::function<void()> file_size_limit(rlim_t bytes) {
  return [bytes] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
}

// Runs the program under ptrace and kills it on entry to its stop_at-th
// system call, so that it dies with every earlier call done and this one
// not begun. False when the program ended before that call. Calls are
// counted from the first write to standard output, which each program makes
// before it opens a file of its own: what comes before is the loader's (and
// a sanitizer's) start-up.
bool killed_at_system_call(std::string_view program, const RunOptions& options, int stop_at, RunResult& result) {
  Spawned spawned = testing::spawn_program(program, options, [] { ptrace(PTRACE_TRACEME, 0, nullptr, nullptr); });
  if (!options.input.empty()) {
    // Small enough for the pipe; the program reads it whenever it likes.
    if (write(spawned.input, options.input.data(), options.input.size()) < 0) ADD_FAILURE() << "no input";
  }
  close(spawned.input);
  spawned.input = -1;
  int status = 0;
  waitpid(spawned.pid, &status, 0);  // stopped at the start of the program
  ptrace(PTRACE_SETOPTIONS, spawned.pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int entries = 0;
  bool inside = false;
  bool counting = false;
  int pass_signal = 0;
  bool killed = false;
  for (;;) {
    ptrace(PTRACE_SYSCALL, spawned.pid, nullptr, pass_signal);
    pass_signal = 0;
    waitpid(spawned.pid, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    int stop = WSTOPSIG(status);
    if (stop != (SIGTRAP | 0x80)) {
      pass_signal = stop;
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, spawned.pid, sizeof info, &info) > 0) {
      inside = info.op == PTRACE_SYSCALL_INFO_ENTRY;
      if (inside && info.entry.nr == SYS_write && info.entry.args[0] == 1) counting = true;
    } else {
      inside = !inside;  // an older kernel: every call counts
      counting = true;
    }
    if (inside && counting && ++entries == stop_at) {
      kill(spawned.pid, SIGKILL);
      waitpid(spawned.pid, &status, 0);
      killed = true;
      break;
    }
  }
  spawned.reaped = true;
  spawned.status = status;
  result = testing::finish_program(spawned, "");
  return killed;
}

// Whether this process may trace its children here.
bool tracing_allowed() {
  pid_t pid = fork();
  if (pid == 0) {
    _exit(ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Which of vestrel's files a run replaced, in the order it replaces them.
enum Stage { kNothingNew, kDropFileNew, kListNew, kRipMenuNew, kTextMenuNew, kAllNew };
constexpr const char* kStageNames[] = {"nothing new",  "drop file new", "list new",
                                       "RIP menu new", "text menu new", "all new"};

struct BoardFiles {
  std::string drop_file, list, rip, bbs;
  std::vector<std::string> ansi;  // the ANSI pages, "" for one that is not there
  std::string log;
};

// The ANSI pages of a board of that many doors, VL.ANS, VL2.ANS, ...
int ansi_pages_of(int doors) { return doors == 0 ? 1 : (doors + 9) / 10; }
std::string ansi_page(int page) { return page == 1 ? "VL.ANS" : "VL" + std::to_string(page) + ".ANS"; }

// The drop file a board's host writes: DOOR.SYS with CR LF, or DOOR32.SYS
// with LF alone as hosts on Linux write it.
struct DropForm {
  const char* name;
  bool door32;
};
constexpr DropForm kDoorSysForm{"DOOR.SYS", false};
constexpr DropForm kDoor32SysForm{"DOOR32.SYS", true};

// One node: C:\WORK holds the list, C:\NODE the drop file, C:\MENUS the menus
// and the text menu's ANSI pages. Every run is "*NN /BD /NR" on a drop file
// whose baud and graphics lines it changes, so that all four files and the
// page of door NN are replaced each time. With the usage log on, every run
// appends to C:\WORK\vestrel.log too.
class CrashBoard {
 public:
  explicit CrashBoard(const fs::path& root, int doors, DropForm form = kDoorSysForm, bool usage_log = false)
      : root_(root), pages_(ansi_pages_of(doors)), form_(form), usage_log_(usage_log) {
    for (const char* dir : {"WORK", "NODE", "MENUS"}) fs::create_directories(root_ / dir);
    testing::write_file(root_ / "vlcfg.001", "C:\\WORK\r\nC:\\NODE\\" + std::string(form_.name) +
                                                 "\r\nC:\\MENUS\\VL.RIP\r\nC:\\MENUS\\VL.BBS\r\nY\r\n"
                                                 "ANSI=C:\\MENUS\\VL.ANS\r\n");
    std::vector<DoorLines> list;
    for (int i = 1; i <= doors; ++i) {
      DoorLines door;
      door.name = "Crash Door " + std::to_string(i);
      door.times_used = i * 3;
      list.push_back(door);
    }
    testing::write_file(root_ / "WORK/vestrel.dat", testing::door_list_bytes(list));
    if (usage_log_) testing::write_file(root_ / "WORK/vestrel.log", "");
    reset_drop_file();
    write_expected_menus();
  }

  static std::string drop_file(bool adjusted) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 52; ++i) lines.push_back("line " + std::to_string(i));
    lines[1] = adjusted ? "19200" : "38400";
    lines[9] = std::string(kCaller);
    lines[19] = adjusted ? "GR" : "RIP";
    return crlf_join(lines);
  }
  std::string drop_bytes(bool adjusted) const {
    if (!form_.door32) return drop_file(adjusted);
    std::string bytes;
    for (std::string_view line :
         {std::string_view("2"), std::string_view("7"), std::string_view(adjusted ? "19200" : "38400"),
          std::string_view("Crash BBS"), std::string_view("1"), kCaller, std::string_view("kim"),
          std::string_view("30"), std::string_view("45"), std::string_view(adjusted ? "1" : "3"),
          std::string_view("1")}) {
      bytes += std::string(line) + "\n";
    }
    return bytes;
  }
  void reset_drop_file() const { testing::write_file(root_ / "NODE" / form_.name, drop_bytes(false)); }

  RunOptions options(int door) const {
    char tail[16];
    std::snprintf(tail, sizeof tail, "*%02d", door);
    return {{tail, "/BD", "/NR"}, "", root_.string(), {{"VESTREL_DRIVE_C", root_.string()}}};
  }

  BoardFiles files() const {
    BoardFiles files = files_in(root_ / "MENUS");
    if (usage_log_) files.log = testing::read_file(root_ / "WORK/vestrel.log");
    return files;
  }

  // Both menus and the ANSI pages as a whole run writes them from the list
  // now on disk, kept apart from the board (whose disk may be full).
  void write_expected_menus() const {
    Channels channels(system_file_system());
    NodeConfig config{"", "", scratch_ / "VL.RIP", scratch_ / "VL.BBS", "Y", scratch_ / "VL.ANS"};
    testing::FakeTerminal terminal;
    Console console(terminal);
    try {
      write_menus(channels, console, config, read_door_list(channels, (root_ / "WORK/vestrel.dat").string()));
    } catch (const Failure&) {
      testing::write_file(scratch_ / "VL.RIP", "no menus: the list does not read");
      testing::write_file(scratch_ / "VL.BBS", "no menus: the list does not read");
      for (int page = 1; page <= pages_; ++page) testing::write_file(scratch_ / ansi_page(page), "no menus");
    }
  }
  std::string expected_rip() const { return testing::read_file(scratch_ / "VL.RIP"); }
  std::string expected_bbs() const { return testing::read_file(scratch_ / "VL.BBS"); }
  std::vector<std::string> expected_ansi() const { return files_in(scratch_.path()).ansi; }
  std::string failure_file() const {
    fs::path path = root_ / "WORK/vestrel.err";
    return fs::exists(path) ? testing::read_file(path) : std::string();
  }

  // The stage the board is at after a run on door that began at before,
  // or a fault when a file is neither its old nor its new whole self.
  Stage stage_after(const BoardFiles& before, int door, std::string& fault) const {
    BoardFiles now = files();
    bool drop_new = now.drop_file == drop_bytes(true);
    if (!drop_new && now.drop_file != before.drop_file) fault += " drop file torn;";

    bool list_new = false;
    if (now.list != before.list) {
      // The door stamped, at whatever minute the clock said.
      std::vector<std::string> lines = crlf_lines(before.list), stamped = crlf_lines(now.list);
      std::size_t at = static_cast<std::size_t>(6 * (door - 1));
      if (stamped.size() == lines.size()) {
        lines[at + 1] = std::string(kCaller);
        lines[at + 2] = " " + std::to_string(std::stoi(lines[at + 2]) + 1) + " ";
        lines[at + 4] = stamped[at + 4];
        lines[at + 5] = stamped[at + 5];
      }
      list_new = crlf_join(lines) == now.list && lines[at + 4].size() == 5 && lines[at + 5].size() == 5;
      if (!list_new) fault += " list torn;";
    }

    write_expected_menus();
    std::string rip = expected_rip(), bbs = expected_bbs();
    std::vector<std::string> ansi = expected_ansi();
    bool rip_new = now.rip != before.rip;
    bool bbs_new = now.bbs != before.bbs;
    if (rip_new && now.rip != rip) fault += " RIP menu torn;";
    if (bbs_new && now.bbs != bbs) fault += " text menu torn;";
    // Only the page that shows the door is sure to change.
    bool pages_changed = false;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
      if (now.ansi[i] == before.ansi[i]) continue;
      pages_changed = true;
      if (now.ansi[i] != ansi[i]) fault += " " + ansi_page(static_cast<int>(i + 1)) + " torn;";
    }
    std::size_t door_page = static_cast<std::size_t>((door - 1) / 10);
    bool pages_new = now.ansi[door_page] != before.ansi[door_page];

    // Each file is replaced only after the one before it.
    if ((list_new && !drop_new) || (rip_new && !list_new) || (bbs_new && !rip_new) || (pages_changed && !bbs_new)) {
      fault += " out of order;";
    }
    if (usage_log_ && now.log != before.log) {
      fault += log_fault(before.log, now.log, door);
      if (!list_new) fault += " a record without its stamp;";
    }
    if (pages_new) return kAllNew;
    if (bbs_new) return kTextMenuNew;
    if (rip_new) return kRipMenuNew;
    if (list_new) return kListNew;
    if (drop_new) return kDropFileNew;
    return kNothingNew;
  }

  Leftovers leftovers_everywhere() const {
    Leftovers all;
    auto add = [&all](const Leftovers& found) {
      all.temporaries += found.temporaries;
      all.strangers += found.strangers;
    };
    add(leftovers(root_ / "WORK",
                  usage_log_ ? std::vector<std::string>{"vestrel.dat", "vestrel.lck", "vestrel.err", "vestrel.log"}
                             : std::vector<std::string>{"vestrel.dat", "vestrel.lck", "vestrel.err"}));
    add(leftovers(root_ / "NODE", {form_.name}));
    std::vector<std::string> menus = {"VL.BBS", "VL.RIP"};
    for (int page = 1; page <= pages_; ++page) menus.push_back(ansi_page(page));
    add(leftovers(root_ / "MENUS", menus));
    return all;
  }

  // What the log gained in one run, when it is anything but one whole
  // record of this door's use; "" when it is that.
  static std::string log_fault(const std::string& before, const std::string& now, int door) {
    if (!now.starts_with(before)) return " the log's old bytes changed;";
    std::string added = now.substr(before.size());
    if (before.empty()) {
      if (!added.starts_with(kUsageLogHeader)) return " no header in a new log;";
      added.erase(0, kUsageLogHeader.size());
    }
    if (!added.ends_with("\r\n")) return " a record cut short: " + testing::visible(added) + ";";
    std::optional<UsageRecord> record = read_usage_line(std::string_view(added).substr(0, added.size() - 2));
    if (!record || record->door != door || record->caller != kCaller || record->graphics != "ANSI") {
      return " not one whole record: " + testing::visible(added) + ";";
    }
    return "";
  }

  // The run after a crash: it must go through, and clear what the crash left.
  std::string next_run_fault(int door) const {
    std::string log_before = usage_log_ ? testing::read_file(root_ / "WORK/vestrel.log") : "";
    RunResult run = testing::run_program("vestrel", options(door));
    std::string fault;
    if (usage_log_) fault += log_fault(log_before, testing::read_file(root_ / "WORK/vestrel.log"), door);
    if (run.status != 0 || run.out.find(" error") != std::string::npos || !run.err.empty()) {
      fault += " next run failed: " + run.err;
    }
    Leftovers left = leftovers_everywhere();
    if (left.temporaries > 0) fault += " temporary files left after the next run;";
    if (!left.strangers.empty()) fault += " strange files:" + left.strangers + ";";
    write_expected_menus();
    if (files().rip != expected_rip() || files().bbs != expected_bbs() || files().ansi != expected_ansi()) {
      fault += " next run's menus do not show the list;";
    }
    reset_drop_file();
    return fault;
  }

 private:
  BoardFiles files_in(const fs::path& menus) const {
    BoardFiles files{testing::read_file(root_ / "NODE" / form_.name),
                     testing::read_file(root_ / "WORK/vestrel.dat"),
                     testing::read_file(menus / "VL.RIP"),
                     testing::read_file(menus / "VL.BBS"),
                     {},
                     {}};
    for (int page = 1; page <= pages_; ++page) {
      fs::path path = menus / ansi_page(page);
      files.ansi.push_back(fs::exists(path) ? testing::read_file(path) : "");
    }
    return files;
  }

  fs::path root_;
  int pages_;
  DropForm form_;
  bool usage_log_;
  testing::TempDir scratch_{testing::memory_temp_base()};
};

constexpr std::size_t kStampLength = 19;  // the date and time that begin a line of vestrel.err

// What follows the date and time in vestrel.err's line for a failed run.
std::string failure_suffix(std::string_view tail, const RunResult& run) {
  std::string reason = run.err.substr(std::string_view("vestrel: ").size());
  if (reason.ends_with('\n')) reason.pop_back();
  return " node 1 tail \"" + std::string(tail) + "\": " + reason;
}

// Tallies of where kills landed, and the first faults found.
struct KillReport {
  std::map<Stage, int> stages;
  int killed = 0;
  int left_temporaries = 0;
  std::vector<std::string> faults;

  void add_fault(const std::string& fault) {
    if (faults.size() < 10) faults.push_back(fault);
  }
  std::string summary() const {
    std::string text = std::to_string(killed) + " killed;";
    for (const auto& [stage, count] : stages)
      text += " " + std::string(kStageNames[stage]) + " " + std::to_string(count) + ";";
    return text + " " + std::to_string(left_temporaries) + " left temporary files";
  }
};

// One kill of vestrel and the run after it, checked.
void check_one_kill(const CrashBoard& board, const BoardFiles& before, int door, bool killed, const std::string& where,
                    KillReport& report) {
  std::string fault;
  Stage stage = board.stage_after(before, door, fault);
  ++report.stages[stage];
  if (killed) ++report.killed;
  Leftovers left = board.leftovers_everywhere();
  if (left.temporaries > 0) ++report.left_temporaries;
  if (!left.strangers.empty()) fault += " strange files:" + left.strangers + ";";
  fault += board.next_run_fault(door);
  if (!fault.empty()) report.add_fault(where + ":" + fault);
}

unsigned crash_seed() {
  const char* seed = std::getenv("VESTREL_CRASH_SEED");
  return seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 19941206u;
}

TEST(CrashSafety, VestrelKilledAtRandomMomentsLeavesWholeFiles) {
  const unsigned seed = crash_seed();
  SCOPED_TRACE("VESTREL_CRASH_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  testing::TempDir dir{testing::memory_temp_base()};
  CrashBoard board(dir.path(), 23);

  // Spread the kills over a whole run, however fast this machine is.
  auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(testing::run_program("vestrel", board.options(1 + i)).err, "");
  auto longest_delay =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started) / 5;
  board.reset_drop_file();

  KillReport report;
  for (int i = 0; i < 300; ++i) {
    int door = 1 + static_cast<int>(random() % 23);
    auto delay = std::chrono::nanoseconds(random() % static_cast<unsigned long>(longest_delay.count()));
    BoardFiles before = board.files();
    Spawned run = testing::spawn_program("vestrel", board.options(door));
    std::this_thread::sleep_for(delay);
    kill(run.pid, SIGKILL);
    RunResult result = testing::finish_program(run, "");
    check_one_kill(board, before, door, result.status == 128 + SIGKILL,
                   "kill " + std::to_string(i) + " after " + std::to_string(delay.count()) + " ns", report);
  }
  for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
  EXPECT_GT(report.killed, 0) << report.summary();
  EXPECT_GE(report.stages.size(), 2u) << "the kills all landed alike: " << report.summary();
  RecordProperty("kills", report.summary());
}

TEST(CrashSafety, VestrelKilledBeforeEachSystemCallLeavesWholeFiles) {
  if (!tracing_allowed()) GTEST_SKIP() << "ptrace is not allowed here";
  for (DropForm form : {kDoorSysForm, kDoor32SysForm}) {
    SCOPED_TRACE(form.name);
    testing::TempDir dir{testing::memory_temp_base()};
    CrashBoard board(dir.path(), 23, form);
    KillReport report;
    int calls = 0;
    for (int stop_at = 1;; ++stop_at) {
      int door = 1 + stop_at % 23;
      BoardFiles before = board.files();
      RunResult result;
      bool killed = killed_at_system_call("vestrel", board.options(door), stop_at, result);
      check_one_kill(board, before, door, killed, "killed at system call " + std::to_string(stop_at), report);
      if (!killed) {
        calls = stop_at - 1;
        break;
      }
    }
    for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
    // Every point between two replacements was reached, and cleaned up after.
    EXPECT_EQ(report.stages.size(), 6u) << report.summary();
    EXPECT_GT(report.left_temporaries, 0) << report.summary();
    RecordProperty(form.door32 ? "system_calls_door32" : "system_calls", calls);
  }
}

// With the usage log on, every stop leaves the log as it was, or with the
// run's whole record after its stamp reached the list; the next run's record
// follows whole.
TEST(CrashSafety, WithTheUsageLogKilledBeforeEachSystemCall) {
  if (!tracing_allowed()) GTEST_SKIP() << "ptrace is not allowed here";
  testing::TempDir dir{testing::memory_temp_base()};
  CrashBoard board(dir.path(), 23, kDoorSysForm, true);
  KillReport report;
  int logged = 0, stamped_not_logged = 0;
  for (int stop_at = 1;; ++stop_at) {
    int door = 1 + stop_at % 23;
    BoardFiles before = board.files();
    RunResult result;
    bool killed = killed_at_system_call("vestrel", board.options(door), stop_at, result);
    BoardFiles after = board.files();
    if (after.log != before.log) ++logged;
    else if (after.list != before.list) ++stamped_not_logged;
    check_one_kill(board, before, door, killed, "killed at system call " + std::to_string(stop_at), report);
    if (!killed) break;
  }
  for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(report.stages.size(), 6u) << report.summary();
  EXPECT_GT(logged, 1) << report.summary();
  EXPECT_GT(stamped_not_logged, 0) << "no kill fell between the stamp and its record";
}

// The text at addr in the traced process.
std::string traced_string(pid_t pid, unsigned long long addr) {
  std::string text;
  for (;;) {
    errno = 0;
    long word = ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(addr + text.size()), nullptr);
    if (errno != 0) return text;
    for (std::size_t i = 0; i < sizeof word; ++i) {
      char c = static_cast<char>((static_cast<unsigned long>(word) >> (8 * i)) & 0xff);
      if (c == '\0') return text;
      text += c;
    }
  }
}

// The renames and removals of a whole run, the syncs of directories and the
// letting go of the board's lock, in order, as "rename DIR", "remove DIR",
// "sync DIR" with DIR relative to root, and "unlock".
// The program types input at once and must end its output with last_line.
std::vector<std::string> renames_and_directory_syncs(const char* program, const RunOptions& options,
                                                     const std::string& root, std::string_view last_line) {
  Spawned spawned = testing::spawn_program(program, options, [] { ptrace(PTRACE_TRACEME, 0, nullptr, nullptr); });
  EXPECT_EQ(write(spawned.input, options.input.data(), options.input.size()),
            static_cast<ssize_t>(options.input.size()));  // a few lines fit in the pipe
  close(spawned.input);
  spawned.input = -1;
  int status = 0;
  waitpid(spawned.pid, &status, 0);
  ptrace(PTRACE_SETOPTIONS, spawned.pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  auto relative = [&root](std::string path) {
    if (path == root) return std::string(".");
    if (path.starts_with(root + "/")) path = path.substr(root.size() + 1);
    return path;
  };
  auto directory = [](const std::string& path) { return path.substr(0, path.rfind('/')); };
  std::vector<std::string> events;
  std::map<long long, std::string> directories;  // open descriptors of directories
  std::string opening;                           // the directory an openat is opening
  bool opening_lock = false;
  long long lock = -1;  // the descriptor of the lock file
  int pass_signal = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, spawned.pid, nullptr, pass_signal);
    pass_signal = 0;
    waitpid(spawned.pid, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, spawned.pid, sizeof info, &info) <= 0) {
      ADD_FAILURE() << "no system call information from this kernel";
      kill(spawned.pid, SIGKILL);
      waitpid(spawned.pid, &status, 0);
      break;
    }
    if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
      if (!opening.empty() && info.exit.rval >= 0) directories[info.exit.rval] = opening;
      if (opening_lock && info.exit.rval >= 0) lock = info.exit.rval;
      opening.clear();
      opening_lock = false;
      continue;
    }
    const auto& args = info.entry.args;
    switch (info.entry.nr) {
#ifdef SYS_rename
      case SYS_rename: events.push_back("rename " + relative(directory(traced_string(spawned.pid, args[1])))); break;
#endif
      case SYS_renameat:
      case SYS_renameat2: events.push_back("rename " + relative(directory(traced_string(spawned.pid, args[3])))); break;
#ifdef SYS_unlink
      case SYS_unlink: events.push_back("remove " + relative(directory(traced_string(spawned.pid, args[0])))); break;
#endif
      case SYS_unlinkat: events.push_back("remove " + relative(directory(traced_string(spawned.pid, args[1])))); break;
      case SYS_openat:
        if (args[2] & O_DIRECTORY) opening = relative(traced_string(spawned.pid, args[1]));
        opening_lock = traced_string(spawned.pid, args[1]).ends_with("/vestrel.lck");
        break;
      case SYS_fsync:
      case SYS_fdatasync:
        if (directories.contains(static_cast<long long>(args[0]))) {
          events.push_back("sync " + directories[static_cast<long long>(args[0])]);
        }
        break;
      case SYS_close:
        directories.erase(static_cast<long long>(args[0]));
        if (static_cast<long long>(args[0]) == lock) {
          events.push_back("unlock");
          lock = -1;
        }
        break;
    }
  }
  spawned.reaped = true;
  spawned.status = status;
  // A leak checker cannot work under ptrace and says so at the end: only the
  // console's last line tells that the run went through.
  RunResult result = testing::finish_program(spawned, "");
  EXPECT_TRUE(result.out.ends_with(last_line)) << result.out;
  return events;
}

struct SyncCase {
  const char* name;
  const char* rip_menu;
  const char* text_menu;
  const char* ansi_menu;                 // "" for none
  std::vector<std::string> stale_pages;  // left in MENUS by a longer menu
  std::vector<std::string> events;
};

// Each directory is synced once after its last rename of the run, and before
// any rename in another directory, and all before the lock is let go: the
// files reach the disk in the order they are replaced, and the next node
// finds them there.
TEST(CrashSafety, EachDirectorySyncedAfterItsLastRenameBeforeAnotherDirectoryChanges) {
  if (!tracing_allowed()) GTEST_SKIP() << "ptrace is not allowed here";
  const SyncCase cases[] = {
      {"both menus in one directory",
       "C:\\MENUS\\VL.RIP",
       "C:\\MENUS\\VL.BBS",
       "",
       {},
       {"rename NODE", "sync NODE", "rename WORK", "sync WORK", "rename MENUS", "rename MENUS", "sync MENUS",
        "unlock"}},
      {"menus in two directories",
       "C:\\MENUS\\VL.RIP",
       "C:\\NODE\\VL.BBS",
       "",
       {},
       {"rename NODE", "sync NODE", "rename WORK", "sync WORK", "rename MENUS", "sync MENUS", "rename NODE",
        "sync NODE", "unlock"}},
      {"ANSI pages beside the menus",
       "C:\\MENUS\\VL.RIP",
       "C:\\MENUS\\VL.BBS",
       "C:\\MENUS\\VL.ANS",
       {},
       {"rename NODE", "sync NODE", "rename WORK", "sync WORK", "rename MENUS", "rename MENUS", "rename MENUS",
        "rename MENUS", "sync MENUS", "unlock"}},
      {"ANSI pages in a directory of their own",
       "C:\\MENUS\\VL.RIP",
       "C:\\MENUS\\VL.BBS",
       "C:\\NODE\\VL.ANS",
       {},
       {"rename NODE", "sync NODE", "rename WORK", "sync WORK", "rename MENUS", "rename MENUS", "sync MENUS",
        "rename NODE", "rename NODE", "sync NODE", "unlock"}},
      // The page of a longer menu goes only once the new pages are in place,
      // and one sync serves every page that goes.
      {"a stale page removed",
       "C:\\MENUS\\VL.RIP",
       "C:\\MENUS\\VL.BBS",
       "C:\\MENUS\\VL.ANS",
       {"VL3.ANS"},
       {"rename NODE", "sync NODE", "rename WORK", "sync WORK", "rename MENUS", "rename MENUS", "rename MENUS",
        "rename MENUS", "sync MENUS", "remove MENUS", "sync MENUS", "unlock"}},
      {"two stale pages removed",
       "C:\\MENUS\\VL.RIP",
       "C:\\MENUS\\VL.BBS",
       "C:\\MENUS\\VL.ANS",
       {"VL3.ANS", "VL4.ANS"},
       {"rename NODE", "sync NODE", "rename WORK", "sync WORK", "rename MENUS", "rename MENUS", "rename MENUS",
        "rename MENUS", "sync MENUS", "remove MENUS", "remove MENUS", "sync MENUS", "unlock"}},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir{testing::memory_temp_base()};
    std::string root = fs::canonical(dir.path()).string();
    CrashBoard board(root, 12);
    std::string ansi = *c.ansi_menu ? std::string("ANSI=") + c.ansi_menu + "\r\n" : "";
    testing::write_file(fs::path(root) / "vlcfg.001", std::string("C:\\WORK\r\nC:\\NODE\\DOOR.SYS\r\n") + c.rip_menu +
                                                          "\r\n" + c.text_menu + "\r\nY\r\n" + ansi);
    for (const std::string& page : c.stale_pages) {
      testing::write_file(fs::path(root) / "MENUS" / page, "a page of a longer menu");
    }
    EXPECT_EQ(renames_and_directory_syncs("vestrel", board.options(3), root, "Complete !!\n"), c.events);
  }
}

// A run that fails, killed before each system call in turn: vestrel.err is
// its old self or holds the run's line after the newest old lines that fit,
// never a torn line; the next failure clears a temporary file left behind.
TEST(CrashSafety, FailingRunKilledBeforeEachSystemCallLeavesTheFailureFileWhole) {
  if (!tracing_allowed()) GTEST_SKIP() << "ptrace is not allowed here";
  testing::TempDir dir{testing::memory_temp_base()};
  const fs::path root = dir.path();
  fs::create_directories(root / "WORK");
  // No door list: the run fails as soon as it looks for one.
  testing::write_file(root / "vlcfg.001", "C:\\WORK\r\nC:\\NODE\\DOOR.SYS\r\nC:\\VL.RIP\r\nC:\\VL.BBS\r\n");
  std::string old_lines;
  for (int i = 0; old_lines.size() < kFailureFileLimit - 40; ++i) {
    old_lines += "1994-12-06 10:00:00 node 1 tail \"*05\": old failure " + std::to_string(i) + "\r\n";
  }
  testing::write_file(root / "WORK/vestrel.err", old_lines);
  const RunOptions options{{"#01"}, "", root.string(), {{"VESTREL_DRIVE_C", root.string()}}};
  const std::string suffix = " node 1 tail \"#01\": File not found (error 53), file C:\\WORK\\vestrel.dat";
  auto failure_file = [&root] { return testing::read_file(root / "WORK/vestrel.err"); };
  const std::vector<std::string> expected = {"vestrel.err", "vestrel.lck"};

  int added = 0, temporaries_seen = 0;
  for (int stop_at = 1;; ++stop_at) {
    SCOPED_TRACE("killed at system call " + std::to_string(stop_at));
    std::string before = failure_file();
    RunResult result;
    bool killed = killed_at_system_call("vestrel", options, stop_at, result);
    std::string after = failure_file();
    EXPECT_EQ(testing::failure_file_fault(before, after, suffix), "");
    if (after != before) ++added;
    Leftovers left = leftovers(root / "WORK", expected);
    EXPECT_EQ(left.strangers, "");
    temporaries_seen += left.temporaries;
    if (!killed) {
      EXPECT_TRUE(result.out.ends_with(" error\n")) << result.out;
      break;
    }
    RunResult next = testing::run_program("vestrel", options);
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(testing::failure_file_fault(after, failure_file(), suffix), "");
    EXPECT_EQ(leftovers(root / "WORK", expected).temporaries, 0);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(added, 0) << "no killed run got its line in";
  EXPECT_GT(temporaries_seen, 0) << "no kill fell inside the replacement";
}

// A directory holding only the list, for vledit and vlconvt.
struct ListDir {
  explicit ListDir(std::string_view list) { testing::write_file(dir / "vestrel.dat", list); }
  std::string list() const { return testing::read_file(dir / "vestrel.dat"); }
  RunOptions options(std::string input) const { return {{}, std::move(input), dir.path().string(), {}}; }
  testing::TempDir dir{testing::memory_temp_base()};
};

struct SaveCase {
  const char* program;
  const char* before;  // fixture of the list at the start
  const char* input;   // fixture of the typed lines, or the lines themselves
  bool input_is_fixture;
  const char* again;  // what the sysop types when running it again after a crash
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.program; }

// The editor adds a door; the converter converts a list of three.
const SaveCase kSaves[] = {
    {"vledit", "vledit/add_door.before", "A\r\ns\r\nX\r\n", false, "X\r\n"},
    {"vlconvt", "vlconvt/main.before", "vlconvt/main.in", true, nullptr},
};

std::string save_input(const SaveCase& c) { return c.input_is_fixture ? testing::fixture(c.input) : c.input; }

class SaveKilled : public ::testing::TestWithParam<SaveCase> {};

// Killed before each system call in turn, the list is old or new and whole;
// the next run goes through and clears any temporary file.
TEST_P(SaveKilled, BeforeEachSystemCallTheListIsOldOrNew) {
  if (!tracing_allowed()) GTEST_SKIP() << "ptrace is not allowed here";
  const SaveCase& c = GetParam();
  const std::string old_list = testing::fixture(c.before);
  std::string new_list;
  {
    ListDir whole(old_list);
    RunResult run = testing::run_program(c.program, whole.options(save_input(c)));
    ASSERT_EQ(run.status, 0) << run.err;
    new_list = whole.list();
    ASSERT_NE(new_list, old_list);
  }
  // What running it again makes of either list.
  const std::string again_input = c.again ? std::string(c.again) : save_input(c);
  std::map<std::string, std::string> after_again;
  for (const std::string& list : {old_list, new_list}) {
    ListDir whole(list);
    testing::run_program(c.program, whole.options(again_input));
    after_again[list] = whole.list();
  }
  int old_seen = 0, new_seen = 0, temporaries_seen = 0;
  for (int stop_at = 1;; ++stop_at) {
    SCOPED_TRACE("killed at system call " + std::to_string(stop_at));
    ListDir board(old_list);
    RunResult result;
    bool killed = killed_at_system_call(c.program, board.options(save_input(c)), stop_at, result);
    std::string list = board.list();
    EXPECT_TRUE(list == old_list || list == new_list) << testing::visible(list.substr(0, 200));
    (list == old_list ? old_seen : new_seen) += 1;
    Leftovers left = leftovers(board.dir.path(), {"vestrel.dat", "vestrel.lck"});
    EXPECT_EQ(left.strangers, "");
    temporaries_seen += left.temporaries;
    if (!killed) break;

    // The sysop runs it again: the editor saves the list as it finds it,
    // the converter converts an old list and refuses a converted one.
    testing::run_program(c.program, board.options(again_input));
    EXPECT_EQ(board.list(), after_again[list]);
    EXPECT_EQ(leftovers(board.dir.path(), {"vestrel.dat", "vestrel.lck"}).temporaries, 0);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 1);
  EXPECT_GT(temporaries_seen, 0) << "no kill fell inside the save";
}

// The saved list's directory is synced before the lock is let go, so that
// the next node to take the lock finds the list on the disk. Both programs
// hold the lock while they read the list, and again while they save it.
class SaveTraced : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveTraced, TheSavedListIsSyncedBeforeTheLockGoes) {
  if (!tracing_allowed()) GTEST_SKIP() << "ptrace is not allowed here";
  const SaveCase& c = GetParam();
  ListDir board(testing::fixture(c.before));
  std::string root = fs::canonical(board.dir.path()).string();
  EXPECT_EQ(renames_and_directory_syncs(c.program, board.options(save_input(c)), root, "\n"),
            (std::vector<std::string>{"unlock", "rename .", "sync .", "unlock"}));
}

INSTANTIATE_TEST_SUITE_P(Programs, SaveKilled, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.program); });
INSTANTIATE_TEST_SUITE_P(Programs, SaveTraced, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.program); });

// ---- Full disks ----

// vestrel with files limited to limit bytes: the first file of the run that
// does not fit, and every one after it, stays old and whole; those before
// it are new. The RIP menu is replaced as it is closed, before the text
// menu's last bytes are written, so it may be new when the text menu fails.
TEST(FullDisk, VestrelStopsAtTheFirstFileThatDoesNotFit) {
  constexpr int kDoors = 23;
  testing::TempDir sizes_dir{testing::memory_temp_base()};
  CrashBoard sized(sizes_dir.path(), kDoors);
  ASSERT_EQ(sized.next_run_fault(5), "");
  BoardFiles full = sized.files();
  full.drop_file = CrashBoard::drop_file(true);

  std::size_t largest_page = 0;
  for (const std::string& page : full.ansi) largest_page = std::max(largest_page, page.size());
  std::vector<rlim_t> limits = {0};
  for (std::size_t need : {full.drop_file.size(), full.list.size(), full.rip.size(), full.bbs.size(), largest_page}) {
    limits.push_back(need - 1);
    limits.push_back(need);
  }
  for (rlim_t limit : limits) {
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    testing::TempDir dir{testing::memory_temp_base()};
    CrashBoard board(dir.path(), kDoors);
    BoardFiles before = board.files();
    Spawned spawned = testing::spawn_program("vestrel", board.options(5), file_size_limit(limit));
    RunResult run = testing::finish_program(spawned, "");

    std::set<Stage> expected = {kAllNew};
    if (limit < full.drop_file.size()) expected = {kNothingNew};
    else if (limit < full.list.size()) expected = {kDropFileNew};
    else if (limit < full.rip.size()) expected = {kListNew};
    else if (limit < full.bbs.size()) expected = {kListNew, kRipMenuNew};
    // Every page is written out before any menu is replaced.
    else if (limit < largest_page) expected = {kListNew};
    std::string fault;
    EXPECT_TRUE(expected.contains(board.stage_after(before, 5, fault)));
    EXPECT_EQ(fault, "");
    EXPECT_EQ(run.status, 0);
    if (expected.contains(kAllNew)) {
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(run.out.ends_with("Complete !!\n")) << run.out;
    } else {
      EXPECT_TRUE(run.out.ends_with(" error\n")) << run.out;
      EXPECT_TRUE(run.err.starts_with("vestrel: Disk full (error 61), file C:\\")) << run.err;
      // The failure's line, whenever the limit leaves room for one.
      std::string suffix = failure_suffix("*05 /BD /NR", run);
      if (limit >= kStampLength + suffix.size() + 2) {
        EXPECT_EQ(testing::failure_file_fault("", board.failure_file(), suffix), "");
        EXPECT_NE(board.failure_file(), "");
      } else {
        EXPECT_FALSE(fs::exists(dir.path() / "WORK/vestrel.err"));
      }
    }
    Leftovers left = board.leftovers_everywhere();
    EXPECT_EQ(left.temporaries, 0);
    EXPECT_EQ(left.strangers, "");
  }
}

// The usage log's record cut by a full disk at each of its bytes: the run
// keeps its stamp and menus and names the log; the next run closes the cut
// line and its own record reads whole.
TEST(FullDisk, TheUsageLogRecordCutAtEachByte) {
  constexpr int kDoor = 5;
  // A log longer than every other file of the run, so that only its write
  // meets the limit.
  std::string records(kUsageLogHeader);
  for (int i = 0; i < 1000; ++i) {
    records += usage_log_line(UsageRecord{ClockReading{1994, 12, 6, 12, 0, i % 60, 0}, "1", 1 + i % 23,
                                          "Crash Door " + std::to_string(1 + i % 23), "Earlier Caller", "RIP"});
  }
  const std::size_t record_size =
      usage_log_line(UsageRecord{ClockReading{}, "1", kDoor, "Crash Door 5", kCaller, "ANSI"}).size();
  for (std::size_t cut = 0; cut < record_size; ++cut) {
    SCOPED_TRACE("the record cut after " + std::to_string(cut) + " bytes");
    testing::TempDir dir{testing::memory_temp_base()};
    CrashBoard board(dir.path(), 23, kDoorSysForm, true);
    testing::write_file(dir.path() / "WORK/vestrel.log", records);
    BoardFiles before = board.files();
    Spawned spawned = testing::spawn_program("vestrel", board.options(kDoor), file_size_limit(records.size() + cut));
    RunResult run = testing::finish_program(spawned, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.ends_with("Complete !!\n")) << run.out;
    EXPECT_EQ(run.err, "vestrel: Disk full (error 61), file C:\\WORK\\vestrel.log\n");
    std::string fault;
    before.log = board.files().log;  // checked here instead
    EXPECT_EQ(board.stage_after(before, kDoor, fault), kAllNew);
    EXPECT_EQ(fault, "");
    std::string log = board.files().log;
    EXPECT_EQ(log.size(), records.size() + cut);
    EXPECT_TRUE(log.starts_with(records));

    ASSERT_EQ(testing::run_program("vestrel", board.options(kDoor)).err, "");
    std::unique_ptr<ReadableFile> file = system_file_system().open_read((dir.path() / "WORK/vestrel.log").string());
    UsageLogReader reader(*file);
    long whole = 0;
    std::string last_caller;
    while (std::optional<UsageRecord> record = reader.next()) {
      ++whole;
      last_caller = record->caller;
    }
    EXPECT_EQ(whole, 1001);
    EXPECT_EQ(last_caller, kCaller);
    EXPECT_EQ(reader.passed_over(), cut == 0 ? 0 : 1);
  }
}

class SaveOnFullDisk : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveOnFullDisk, OldListStaysAndTheFailureIsReported) {
  const SaveCase& c = GetParam();
  const std::string old_list = testing::fixture(c.before);
  ListDir board(old_list);
  Spawned spawned = testing::spawn_program(c.program, board.options(""), file_size_limit(old_list.size() / 2));
  RunResult run = testing::finish_program(spawned, save_input(c));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string(c.program) + ": Disk full (error 61), file vestrel.dat\n");
  EXPECT_BYTES_EQ(old_list, board.list());
  EXPECT_EQ(testing::list_dir(board.dir.path()), (std::vector<std::string>{"vestrel.dat", "vestrel.lck"}));
}

INSTANTIATE_TEST_SUITE_P(Programs, SaveOnFullDisk, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.program); });

// A real small file system in memory, filled up but for some pages; it is
// unmounted at the end. Needs the right to mount.
class SmallDisk {
 public:
  static long page() { return sysconf(_SC_PAGESIZE); }

  explicit SmallDisk(const fs::path& where) : root_(where) {
    fs::create_directories(root_);
    mounted_ = mount("vestrel-test", root_.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
    if (!mounted_) why_not_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount2(root_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

  // Fills every page, then gives back free_pages of them.
  void fill_leaving(int free_pages) const {
    int fd = open((root_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string block(static_cast<std::size_t>(SmallDisk::page()), 'x');
    off_t size = 0;
    for (;;) {
      ssize_t put = write(fd, block.data(), block.size());
      if (put <= 0) break;
      size += put;
    }
    size -= size % SmallDisk::page();
    if (ftruncate(fd, std::max<off_t>(0, size - free_pages * SmallDisk::page())) != 0) ADD_FAILURE() << "no truncate";
    close(fd);
  }

 private:
  fs::path root_;
  bool mounted_ = false;
  std::string why_not_;
};

TEST(FullDisk, VestrelOnASmallFileSystemFillingUp) {
  testing::TempDir dir;
  // A full list: it and each menu take more than one page.
  constexpr int kDoors = 100;
  std::set<Stage> failed_at;
  for (int free_pages = 0; free_pages <= 16; ++free_pages) {
    SCOPED_TRACE(std::to_string(free_pages) + " pages free");
    SmallDisk disk(dir.path() / ("disk" + std::to_string(free_pages)));
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << disk.why_not();
    CrashBoard board(dir.path() / ("disk" + std::to_string(free_pages)), kDoors);
    BoardFiles before = board.files();
    disk.fill_leaving(free_pages);
    RunResult run = testing::run_program("vestrel", board.options(7));

    std::string fault;
    Stage stage = board.stage_after(before, 7, fault);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(run.status, 0);
    Leftovers left = board.leftovers_everywhere();
    EXPECT_EQ(left.temporaries, 0);
    if (stage == kAllNew) {
      EXPECT_EQ(run.err, "");
      break;
    }
    failed_at.insert(stage);
    EXPECT_TRUE(run.out.ends_with(" error\n")) << run.out;
    EXPECT_TRUE(run.err.starts_with("vestrel: Disk full (error 61), file C:\\")) << run.err;
    // Written only where a page was left for it, and then whole.
    EXPECT_EQ(testing::failure_file_fault("", board.failure_file(), failure_suffix("*07 /BD /NR", run)), "");
  }
  // Every replacement ran out of room in one of the runs (with pages of
  // 4 KiB the list and each menu take pages of their own).
  if (SmallDisk::page() == 4096) {
    EXPECT_EQ(failed_at, (std::set<Stage>{kNothingNew, kDropFileNew, kListNew}));
  } else {
    EXPECT_TRUE(failed_at.contains(kNothingNew));
  }
}

TEST_P(SaveOnFullDisk, OnASmallFileSystemToo) {
  const SaveCase& c = GetParam();
  testing::TempDir dir;
  SmallDisk disk(dir.path() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << disk.why_not();
  const std::string old_list = testing::fixture(c.before);
  testing::write_file(dir.path() / "disk/vestrel.dat", old_list);
  testing::write_file(dir.path() / "disk/vestrel.lck", "");
  disk.fill_leaving(0);
  RunResult run = testing::run_program(c.program, {{}, save_input(c), (dir.path() / "disk").string(), {}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string(c.program) + ": Disk full (error 61), file vestrel.dat\n");
  EXPECT_BYTES_EQ(old_list, testing::read_file(dir.path() / "disk/vestrel.dat"));
  EXPECT_EQ(testing::list_dir(dir.path() / "disk"),
            (std::vector<std::string>{".filler", "vestrel.dat", "vestrel.lck"}));
}

}  // namespace
}  // namespace vestrel
