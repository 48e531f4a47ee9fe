// Shared test helpers: temporary boards, fakes of the platform seams, byte
// comparison with context, and a runner for the programs themselves.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/failure.h"
#include "common/file_system.h"
#include "common/terminal.h"
#include "common/terminal_device.h"

namespace vestrel::testing {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  // Under base instead of the system's temporary directory.
  explicit TempDir(const std::filesystem::path& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A directory in memory (/dev/shm) where there is one, else the system's
// temporary directory: for tests that rewrite files thousands of times and
// are about something other than the disk.
std::filesystem::path memory_temp_base();

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);
// The names in a directory, sorted.
std::vector<std::string> list_dir(const std::filesystem::path& dir);

// Fails with the first differing byte and the bytes around it.
::testing::AssertionResult bytes_equal(std::string_view expected, std::string_view actual);
#define EXPECT_BYTES_EQ(expected, actual) EXPECT_TRUE(::vestrel::testing::bytes_equal((expected), (actual)))

// "a\r\nb" -> "a\\r\\nb": readable bytes for messages.
std::string visible(std::string_view bytes);

// A golden file of tests/fixtures.
std::string fixture(std::string_view name);
std::string fixture_path(std::string_view name);

// Records what a program shows; answers prompts from a script.
class FakeTerminal : public Terminal {
 public:
  explicit FakeTerminal(std::vector<std::string> typed = {}) : typed_(typed.begin(), typed.end()) {}

  void write(std::string_view bytes) override { screen += bytes; }
  void line_end() override { screen += "\n"; }
  void clear_screen() override { screen += "<CLS>"; }
  void set_colour(int foreground, int background) override {
    screen += "<" + std::to_string(foreground) + "," + std::to_string(background) + ">";
  }
  // Each typed line is echoed as a piped one would be; an exhausted script is the end of input.
  std::optional<Text> read_line() override;
  void pause(int seconds) override { screen += "<PAUSE " + std::to_string(seconds) + ">"; }

  std::string screen;

 private:
  std::deque<std::string> typed_;
};

// What a fake console device was given and what it holds; owned by the
// test, so that it outlives the terminal that owns the device.
struct FakeConsole {
  bool input_is_terminal = true;
  bool output_is_terminal = true;
  bool output_adds_cr = false;
  bool takes_ansi = true;
  int width = 80;
  // Bursts of typed bytes: the keys of one burst wait together. Once a
  // burst is read, one wait times out (or a read goes on to the next burst);
  // after the last burst and its time out, the end of input.
  std::deque<std::string> typed;
  std::string written;  // to the output
  std::string shown;    // to the terminal typed at, by the line editor
  std::string events;   // "<raw>", "<discard>", "<attributes F,B>", "<restore>", "<clear>", "<wait N>"
};

class FakeTerminalDevice : public TerminalDevice {
 public:
  explicit FakeTerminalDevice(FakeConsole& console) : console_(console) {}

  bool input_is_terminal() const override { return console_.input_is_terminal; }
  bool output_is_terminal() const override { return console_.output_is_terminal; }
  bool output_adds_cr() const override { return console_.output_adds_cr; }
  void write(std::string_view bytes) override { console_.written += bytes; }
  void show(std::string_view utf8) override { console_.shown += utf8; }
  int width() override { return console_.width; }
  Taken take_input(std::string& bytes, int timeout_ms) override;
  void enter_raw_mode() override;
  void discard_input() override;
  bool takes_ansi() const override { return console_.takes_ansi; }
  void set_attributes(int foreground, int background) override;
  void restore_attributes() override { console_.events += "<restore>"; }
  void clear() override { console_.events += "<clear>"; }

 private:
  FakeConsole& console_;
  bool raw_ = false;
};

class FakeClock : public Clock {
 public:
  explicit FakeClock(ClockReading reading) : reading(reading) {}
  ClockReading now() override { return reading; }
  ClockReading reading;
};

// Passes every call to another file system; a test's own overrides the
// calls it watches or changes.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& real) : real_(real) {}

  std::string resolve(std::string_view dos_path) override { return real_.resolve(dos_path); }
  std::unique_ptr<ReadableFile> open_read(std::string_view dos_path) override { return real_.open_read(dos_path); }
  std::unique_ptr<WritableFile> open_replace(std::string_view dos_path) override {
    return real_.open_replace(dos_path);
  }
  std::unique_ptr<WritableFile> open_append(std::string_view dos_path) override { return real_.open_append(dos_path); }
  void remove(std::string_view dos_path) override { real_.remove(dos_path); }
  std::optional<FileTime> modified_at(std::string_view dos_path) override { return real_.modified_at(dos_path); }
  std::unique_ptr<FileLock> lock_beside(std::string_view dos_path, std::string_view lock_name,
                                        std::chrono::milliseconds timeout) override {
    return real_.lock_beside(dos_path, lock_name, timeout);
  }
  void make_durable() override { real_.make_durable(); }
  void remember_directories(bool on) override { real_.remember_directories(on); }

 protected:
  FileSystem& real_;
};

// The write that would take the byte count past disk_space fails with "Disk full".
class FaultyFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::size_t disk_space = static_cast<std::size_t>(-1);
  std::size_t written = 0;

  std::unique_ptr<WritableFile> open_replace(std::string_view dos_path) override;
  std::unique_ptr<WritableFile> open_append(std::string_view dos_path) override;
};

// One run of a program of build/bin.
struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

struct RunOptions {
  std::vector<std::string> args;
  std::string input;                       // standard input (a pipe)
  std::string cwd;                         // empty: the test's own
  std::map<std::string, std::string> env;  // added to the environment
};

// A program of build/bin by its name, or any program by its path.
RunResult run_program(std::string_view program, const RunOptions& options);

// A program of build/bin started and left running, with its three pipes.
struct Spawned {
  pid_t pid = -1;
  int input = -1;       // the program's standard input
  int output = -1;      // its standard output
  int errors = -1;      // its standard error
  bool reaped = false;  // set by a caller that waited for it itself, with the status
  int status = 0;
  std::intptr_t process = 0;  // on Windows, the process's handle
};

// Starts the program as run_program does; before_exec runs in the child
// just before the program replaces it (limits, signals, tracing).
Spawned spawn_program(std::string_view program, const RunOptions& options,
                      const std::function<void()>& before_exec = {});

// Feeds the input, collects both outputs and waits: the rest of run_program.
RunResult finish_program(Spawned& spawned, std::string_view input);

// The name of a replacement's temporary file beside the file target, made
// by the process pid, as the file system names it on this system.
std::string temporary_file_name(std::string_view target, long pid, std::string_view suffix);
long this_process_id();
// The number of a process that has ended.
long ended_process_id();

// Another process that holds the lock lock_name beside dos_path from
// construction to release (or destruction).
class LockHeldElsewhere {
 public:
  LockHeldElsewhere(const std::string& dos_path, const std::string& lock_name);
  ~LockHeldElsewhere() { release(); }
  LockHeldElsewhere(const LockHeldElsewhere&) = delete;
  LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;
  void release();

 private:
  Spawned holder_;
  bool running_ = false;
};

// Runs body(0) .. body(count - 1) at once, each in a process of its own
// where processes can be forked (POSIX), else each on a thread; true when
// every one returned true.
bool all_at_once(int count, const std::function<bool(int)>& body);

// The failure an operation raises, or none.
std::optional<Failure> failure_of(const std::function<void()>& operation);

// True in the suite built for Windows (the build picks process_win32.cc).
extern const bool kWindowsBuild;

// Where the Windows programs are (VESTREL_WINDOWS_BIN, which
// scripts/test-windows.sh sets for the tests that run them); empty without.
std::string windows_bin();

// A parameterised case's name spelled from the text it is about, for a
// table whose rows carry no name: "*05 #02" -> "Star05_Hash02", "" -> "Empty".
std::string case_name(std::string_view text);

// The name generator of a table told apart by one text field of its rows.
template <auto field>
struct NamedBy {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return case_name(info.param.*field);
  }
};

}  // namespace vestrel::testing

// Leaves a test out of the Windows build with the reason, where the test is:
// a renamed test stays out, and says why when it is run there.
#define SKIP_ON_WINDOWS(reason)             \
  if (!::vestrel::testing::kWindowsBuild) { \
  } else GTEST_SKIP() << "not on Windows: " << (reason)

// The reason the sample board's runs are Linux ones.
#define SAMPLE_BOARD_BY_DRIVE_C \
  "the sample board finds C: by VESTREL_DRIVE_C, which means nothing on Windows (WindowsBoard runs it there)"

// A test that runs the Windows programs beside the Linux ones says it is
// skipped when this run has none.
#define SKIP_WITHOUT_WINDOWS_PROGRAMS()                                                              \
  if (!::vestrel::testing::windows_bin().empty()) {                                                  \
  } else                                                                                             \
    GTEST_SKIP() << "needs the Windows programs: scripts/test.sh windows builds them and runs this " \
                    "test with VESTREL_WINDOWS_BIN set"

// The statement must raise the failure with this number.
#define EXPECT_FAILURE(expected_number, statement)                            \
  do {                                                                        \
    auto raised_ = ::vestrel::testing::failure_of([&] { statement; });        \
    if (raised_) {                                                            \
      EXPECT_EQ(raised_->number(), (expected_number)) << raised_->describe(); \
    } else {                                                                  \
      ADD_FAILURE() << "no failure from " #statement;                         \
    }                                                                         \
  } while (0)
