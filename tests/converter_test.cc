// The converter run through the platform seams: screen calls, the lock, a failing disk.
#include "converter/converter.h"

#include <sstream>

#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;
using testing::TempDir;

constexpr std::string_view kOneDoor = "Chess\r\nAnn\r\n 7 \r\n03-04\r\n10:41\r\n";

// The runtime of one converter run over a file system of the test's choice.
struct ConverterRun {
  ConverterRun(FileSystem& files, Terminal& terminal) : files(files), console(terminal) {}

  int run(const std::string& path) { return run_converter(runtime, err, path); }

  FileSystem& files;
  FakeClock clock{ClockReading{}};
  Channels channels{files};
  Console console;
  Runtime runtime{files, channels, console, clock};
  std::ostringstream err;
};

TEST(Converter, ClearsTheScreenFirstAndEndsInRedOnBlack) {
  TempDir dir;
  testing::write_file(dir / "vestrel.dat", kOneDoor);
  FakeTerminal terminal({"n", "y", "y"});
  ConverterRun run(system_file_system(), terminal);
  EXPECT_EQ(run.run(dir / "vestrel.dat"), 0);
  EXPECT_BYTES_EQ(
      "<CLS>Vestrel Data Converter AT Work.....\n"
      "\n"
      "Reading Vestrel.dat \n"
      "\n"
      "Chess\n"
      "Will this Door Run in NONE Graphics Mode\n"
      "Y/N ? n\n"
      "Ansi Support \n"
      "Y/N y\n"
      "RIP Support \n"
      "Y/N y\n"
      "\n"
      " 1  Doors Read.\n"
      "\n"
      "Vestrel.dat Updated\n"
      "<4,0>Run Vestrel with out any command line parameters to update Menus\n",
      terminal.screen);
  EXPECT_BYTES_EQ("Chess\r\nAnn\r\n 7 \r\n AR\r\n03-04\r\n10:41\r\n", testing::read_file(dir / "vestrel.dat"));
  EXPECT_EQ(run.err.str(), "");
}

// Every step that touches the list, and every question, in the order they happen.
using Log = std::vector<std::string>;

class LoggedLock : public FileLock {
 public:
  LoggedLock(std::unique_ptr<FileLock> real, Log& log) : real_(std::move(real)), log_(log) {}
  ~LoggedLock() override { log_.push_back("unlock"); }

 private:
  std::unique_ptr<FileLock> real_;
  Log& log_;
};

class LoggedFile : public WritableFile {
 public:
  LoggedFile(std::unique_ptr<WritableFile> real, Log& log) : real_(std::move(real)), log_(log) {}
  void write(const char* bytes, std::size_t size) override { real_->write(bytes, size); }
  void commit() override {
    log_.push_back("commit");
    real_->commit();
  }
  void abandon() override { real_->abandon(); }

 private:
  std::unique_ptr<WritableFile> real_;
  Log& log_;
};

class LoggedFileSystem : public testing::ForwardingFileSystem {
 public:
  explicit LoggedFileSystem(Log& log) : ForwardingFileSystem(system_file_system()), log_(log) {}
  std::unique_ptr<ReadableFile> open_read(std::string_view dos_path) override {
    log_.push_back("read");
    return real_.open_read(dos_path);
  }
  std::unique_ptr<WritableFile> open_replace(std::string_view dos_path) override {
    log_.push_back("replace");
    return std::make_unique<LoggedFile>(real_.open_replace(dos_path), log_);
  }
  std::unique_ptr<WritableFile> open_append(std::string_view dos_path) override {
    log_.push_back("append");
    return real_.open_append(dos_path);
  }
  std::unique_ptr<FileLock> lock_beside(std::string_view dos_path, std::string_view lock_name,
                                        std::chrono::milliseconds timeout) override {
    log_.push_back("lock " + std::string(lock_name));
    return std::make_unique<LoggedLock>(real_.lock_beside(dos_path, lock_name, timeout), log_);
  }

 private:
  Log& log_;
};

class LoggedTerminal : public FakeTerminal {
 public:
  LoggedTerminal(std::vector<std::string> typed, Log& log) : FakeTerminal(std::move(typed)), log_(log) {}
  std::optional<Text> read_line() override {
    log_.push_back("answer");
    return FakeTerminal::read_line();
  }

 private:
  Log& log_;
};

TEST(Converter, HoldsTheLockWhileReadingAndWritingButNotWhileAsking) {
  TempDir dir;
  testing::write_file(dir / "vestrel.dat", kOneDoor);
  Log log;
  LoggedFileSystem files(log);
  LoggedTerminal terminal({"y", "n", "n"}, log);
  ConverterRun run(files, terminal);
  EXPECT_EQ(run.run(dir / "vestrel.dat"), 0);
  // The list is read twice, once for each form it may have.
  EXPECT_EQ(log, (Log{"lock vestrel.lck", "read", "read", "unlock", "answer", "answer", "answer", "lock vestrel.lck",
                      "replace", "commit", "unlock"}));
}

TEST(Converter, QuestionOfAnUndecidedListIsAskedWithoutTheLock) {
  TempDir dir;
  std::string bare;
  for (const char* name : {"Chess", "Tetris", "Othello", "Nim", "Hangman", "Sokoban"}) {
    bare += std::string(name) + "\r\n\r\n0\r\n\r\n\r\n";
  }
  testing::write_file(dir / "vestrel.dat", bare);
  Log log;
  LoggedFileSystem files(log);
  LoggedTerminal terminal({"n"}, log);
  ConverterRun run(files, terminal);
  EXPECT_EQ(run.run(dir / "vestrel.dat"), 0);
  EXPECT_EQ(log, (Log{"lock vestrel.lck", "read", "read", "unlock", "answer"}));
  EXPECT_BYTES_EQ(bare, testing::read_file(dir / "vestrel.dat"));
}

TEST(Converter, DiskFullWhileWritingLeavesTheOldListWhole) {
  TempDir dir;
  testing::write_file(dir / "vestrel.dat", kOneDoor);
  testing::FaultyFileSystem files(system_file_system());
  files.disk_space = 10;
  FakeTerminal terminal({"y", "y", "y"});
  ConverterRun run(files, terminal);
  std::string path = dir / "vestrel.dat";
  EXPECT_EQ(run.run(path), kFailureStatus);
  EXPECT_EQ(run.err.str(), "vlconvt: Disk full (error 61), file " + path + "\n");
  EXPECT_TRUE(terminal.screen.ends_with("Y/N y\n\n 1  Doors Read.\n")) << testing::visible(terminal.screen);
  EXPECT_BYTES_EQ(kOneDoor, testing::read_file(path));
  EXPECT_EQ(testing::list_dir(dir.path()), (std::vector<std::string>{"vestrel.dat", "vestrel.lck"}));
}

}  // namespace
}  // namespace vestrel
