// The file system's operations on both systems: removing a file by its DOS
// path, telling when a file was last written, and what its rules leave
// behind when any one call of the platform fails.
#include "common/file_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/failure.h"
#include "common/platform_files.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using namespace std::chrono_literals;
using testing::list_dir;
using testing::TempDir;
using testing::write_file;

struct RemoveCase {
  const char* name;
  const char* dos_name;  // beside the board's files
  int failure;           // 0: none
  std::vector<std::string> left;
};

// The board: two pages and a directory named like a page.
const RemoveCase kRemoveCases[] = {
    {"FileSpelledAsOnDisk", "page2.ans", 0, {"page3.ans", "pages"}},
    {"FileSpelledInAnotherCase", "PAGE2.ANS", 0, {"page3.ans", "pages"}},
    {"MissingFileIsNoFailure", "page4.ans", 0, {"page2.ans", "page3.ans", "pages"}},
    {"DirectoryIs75", "pages", 75, {"page2.ans", "page3.ans", "pages"}},
    {"MissingDirectoryOnTheWayIs76", "nodir\\page2.ans", 76, {"page2.ans", "page3.ans", "pages"}},
};

class FileSystemRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(FileSystemRemove, LeavesTheOtherFiles) {
  const RemoveCase& c = GetParam();
  TempDir dir;
  write_file(dir.path() / "page2.ans", "2");
  write_file(dir.path() / "page3.ans", "3");
  std::filesystem::create_directory(dir.path() / "pages");
  auto failure = testing::failure_of([&] { system_file_system().remove(dir / c.dos_name); });
  EXPECT_EQ(failure ? failure->number() : 0, c.failure) << (failure ? failure->describe() : "");
  EXPECT_EQ(list_dir(dir.path()), c.left);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSystemRemove, ::testing::ValuesIn(kRemoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A time the file system can hold exactly on both systems: whole seconds.
FileTime at(std::chrono::seconds since_1970) { return FileTime(since_1970); }

void set_written(const std::filesystem::path& path, FileTime when) {
  std::filesystem::last_write_time(
      path, std::chrono::file_clock::from_sys(std::chrono::time_point_cast<std::chrono::system_clock::duration>(when)));
}

TEST(FileSystemModifiedAt, IsTheTimeTheFileWasLastWritten) {
  TempDir dir;
  write_file(dir.path() / "DOOR.SYS", "older\r\n");
  write_file(dir.path() / "DOOR32.SYS", "newer\r\n");
  set_written(dir.path() / "DOOR.SYS", at(1'700'000'000s));
  set_written(dir.path() / "DOOR32.SYS", at(1'700'000'060s));
  EXPECT_EQ(system_file_system().modified_at(dir / "door.sys"), at(1'700'000'000s));
  EXPECT_EQ(system_file_system().modified_at(dir / "DOOR32.SYS"), at(1'700'000'060s));
  EXPECT_GT(system_file_system().modified_at(dir / "Door32.Sys"), system_file_system().modified_at(dir / "DOOR.SYS"));
}

TEST(FileSystemModifiedAt, AWriteMovesIt) {
  TempDir dir;
  write_file(dir.path() / "DOOR.SYS", "old\r\n");
  set_written(dir.path() / "DOOR.SYS", at(1'000'000'000s));
  auto before = std::chrono::system_clock::now() - 1min;
  write_file(dir.path() / "DOOR.SYS", "new\r\n");
  std::optional<FileTime> written = system_file_system().modified_at(dir / "DOOR.SYS");
  ASSERT_TRUE(written);
  EXPECT_GT(*written, before);
}

TEST(FileSystemModifiedAt, NoneForAMissingFile) {
  TempDir dir;
  EXPECT_EQ(system_file_system().modified_at(dir / "DOOR32.SYS"), std::nullopt);
}

TEST(FileSystemModifiedAt, PathFailures) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "NODE1");
  EXPECT_FAILURE(75, system_file_system().modified_at(dir / "NODE1"));
  EXPECT_FAILURE(76, system_file_system().modified_at(dir / "NODE2\\DOOR.SYS"));
}

// The machine's file calls, but the call numbered fail_at (from 1) fails
// with "Device I/O error", as a disk might make any of them fail. Each call
// that changes the disk or the lock is noted in events, with the name of
// its file or directory ("temporary" for a temporary file's).
class FailingCalls : public PlatformFiles {
 public:
  int fail_at = 0;
  std::atomic<int> calls = 0;  // a lock wait calls from a thread of its own
  int listings = 0;
  std::size_t most_at_once = SIZE_MAX;  // the bytes a write hands on
  std::vector<std::string> events;

  char separator() const override { return real_.separator(); }
  bool names_have_case() const override { return real_.names_have_case(); }
  std::string drive(char letter, bool at_root) override {
    return call([&] { return real_.drive(letter, at_root); });
  }
  std::string share(std::string_view server, std::string_view name) override {
    return call([&] { return real_.share(server, name); });
  }
  std::string root() override {
    return call([&] { return real_.root(); });
  }
  PathStatus status(const std::string& path, bool follow) override {
    return call([&] { return real_.status(path, follow); });
  }
  bool may_write(const std::string& path, const PathStatus& status) override {
    return call([&] { return real_.may_write(path, status); });
  }
  std::optional<std::vector<std::string>> entries(const std::string& dir) override {
    ++listings;
    return call([&] { return real_.entries(dir); });
  }
  std::string identity(const std::string& path, const PathStatus& status) override {
    return call([&] { return real_.identity(path, status); });
  }
  std::string link_target(const std::string& path) override {
    return call([&] { return real_.link_target(path); });
  }
  std::string absolute(const std::string& path) override {
    return call([&] { return real_.absolute(path); });
  }
  Opened open(const std::string& path, OpenFor how, const PathStatus& like) override {
    if (how != OpenFor::kReading) note("open", path);
    Opened opened = call([&] { return real_.open(path, how, like); });
    opened.file = wrapped(std::move(opened.file), label(path));
    return opened;
  }
  CallError move_over(const std::string& from, const std::string& to) override {
    note("move", to);
    return call([&] { return real_.move_over(from, to); });
  }
  CallError remove(const std::string& path) override {
    note("remove", path);
    return call([&] { return real_.remove(path); });
  }
  // The platform tells nothing of this one.
  void sync_directory(const std::string& dir) override {
    note("sync", dir);
    real_.sync_directory(dir);
  }
  FileTime now() override { return real_.now(); }
  std::uint64_t process_id() override { return real_.process_id(); }
  bool process_ended(std::uint64_t id) override { return real_.process_ended(id); }
  std::string_view process_mark() const override { return real_.process_mark(); }

 private:
  template <typename Call>
  auto call(Call real_call) -> decltype(real_call()) {
    if (++calls == fail_at) throw Failure(FailureCode::kDeviceIoError);
    return real_call();
  }

  static std::string label(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    return name.starts_with('.') ? "temporary" : name;
  }
  void note(std::string_view what, const std::string& path) {
    std::lock_guard guard(events_mutex_);
    events.push_back(std::string(what) + " " + label(path));
  }

  class File : public PlatformFile {
   public:
    File(std::unique_ptr<PlatformFile> real, FailingCalls& owner, std::string name)
        : real_(std::move(real)), owner_(owner), name_(std::move(name)) {}
    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t size) override {
      return owner_.call([&] { return real_->read_at(offset, buffer, size); });
    }
    std::size_t write_some_at(std::uint64_t offset, const char* bytes, std::size_t size) override {
      note("write");
      return owner_.call([&] { return real_->write_some_at(offset, bytes, std::min(size, owner_.most_at_once)); });
    }
    std::uint64_t size() override {
      return owner_.call([&] { return real_->size(); });
    }
    void truncate(std::uint64_t size) override {
      note("truncate");
      owner_.call([&] {
        real_->truncate(size);
        return 0;
      });
    }
    void sync() override {
      note("sync");
      owner_.call([&] {
        real_->sync();
        return 0;
      });
    }
    void close() override {
      note("close");
      owner_.call([&] {
        real_->close();
        return 0;
      });
    }
    bool try_lock_byte_zero() override {
      note("lock");
      return owner_.call([&] { return real_->try_lock_byte_zero(); });
    }
    bool wait_lock_byte_zero() override {
      return owner_.call([&] { return real_->wait_lock_byte_zero(); });
    }
    void unlock_byte_zero() override {
      note("unlock");
      real_->unlock_byte_zero();
    }

   private:
    void note(std::string_view what) {
      std::lock_guard guard(owner_.events_mutex_);
      owner_.events.push_back(std::string(what) + " " + name_);
    }

    std::unique_ptr<PlatformFile> real_;
    FailingCalls& owner_;
    std::string name_;
  };

  std::unique_ptr<PlatformFile> wrapped(std::unique_ptr<PlatformFile> file, std::string name) {
    return file ? std::make_unique<File>(std::move(file), *this, std::move(name)) : nullptr;
  }

  PlatformFiles& real_ = system_platform_files();
  std::mutex events_mutex_;  // a given up lock wait lets go from its own thread
};

// The list in dir replaced by bytes through a channel, over the calls given;
// what failed, if anything, once the channel is given up.
std::optional<Failure> replace_list(FailingCalls& calls, const TempDir& dir, std::string_view dos_name,
                                    const std::string& bytes) {
  auto files = file_system_over(calls);
  Channels channels(*files);
  auto failure = testing::failure_of([&] {
    channels.open(dir / dos_name, OpenMode::kWriting, 1);
    channels.write_text(1, bytes);
    channels.close(1);
  });
  channels.abandon_all();
  return failure;
}

// Each call of a replacement failing in turn: the old file stays whole and
// no temporary file is left, or, once none fails, the new file is there.
TEST(FileSystemFaults, AReplacementLeavesTheOldFileOrTheNew) {
  const std::string old_list = "old\r\n";
  const std::string new_list(1500, 'n');
  for (int fail_at = 1;; ++fail_at) {
    SCOPED_TRACE("call " + std::to_string(fail_at) + " fails");
    TempDir dir;
    write_file(dir.path() / "vestrel.dat", old_list);
    FailingCalls calls;
    calls.fail_at = fail_at;
    auto failure = replace_list(calls, dir, "VESTREL.DAT", new_list);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"vestrel.dat"});
    if (!failure) {
      EXPECT_EQ(testing::read_file(dir.path() / "vestrel.dat"), new_list);
      break;
    }
    EXPECT_EQ(failure->number(), 57) << failure->describe();
    std::string now = testing::read_file(dir.path() / "vestrel.dat");
    // The move is the last call that can fail: once it is done, the file is new.
    EXPECT_TRUE(now == old_list || now == new_list) << testing::visible(now.substr(0, 20));
  }
}

// Each call of an append to a file that must be there failing in turn: the
// file keeps its old bytes or has the new ones whole after them; a file that
// is not there is never made.
TEST(FileSystemFaults, AnAppendToAnExistingFileLeavesItOldOrWhole) {
  const std::string old_log = "first\r\nsecond, cut";
  for (int fail_at = 1;; ++fail_at) {
    SCOPED_TRACE("call " + std::to_string(fail_at) + " fails");
    TempDir dir;
    write_file(dir.path() / "vestrel.log", old_log);
    FailingCalls calls;
    calls.fail_at = fail_at;
    auto files = file_system_over(calls);
    std::optional<char> before;
    auto failure = testing::failure_of([&] {
      std::unique_ptr<WritableFile> log = files->open_append_existing(dir / "VESTREL.LOG");
      ASSERT_NE(log, nullptr);
      before = log->byte_before();
      log->write("\r\nthird\r\n", 9);
      log->commit();
    });
    std::string now = testing::read_file(dir.path() / "vestrel.log");
    if (!failure) {
      EXPECT_EQ(before, 't');
      EXPECT_EQ(now, old_log + "\r\nthird\r\n");
      break;
    }
    EXPECT_EQ(failure->number(), 57) << failure->describe();
    EXPECT_TRUE(now == old_log || now == old_log + "\r\nthird\r\n") << testing::visible(now);
  }
  TempDir empty;
  EXPECT_EQ(system_file_system().open_append_existing(empty / "vestrel.log"), nullptr);
  EXPECT_EQ(list_dir(empty.path()), std::vector<std::string>{});
}

// Each call of taking the lock failing in turn: the lock is not left
// taken, so that the next node has it at once.
TEST(FileSystemFaults, AFailedLockIsNotLeftHeld) {
  TempDir dir;
  for (int fail_at = 1;; ++fail_at) {
    SCOPED_TRACE("call " + std::to_string(fail_at) + " fails");
    FailingCalls calls;
    calls.fail_at = fail_at;
    auto files = file_system_over(calls);
    auto failure = testing::failure_of([&] { files->lock_beside(dir / "vestrel.dat", "vestrel.lck", 100ms); });
    auto again = system_file_system().lock_beside(dir / "vestrel.dat", "vestrel.lck", 0ms);
    EXPECT_NE(again, nullptr);
    if (!failure) break;
    EXPECT_EQ(failure->number(), 57);
    // Only a failure on the way to the directory leaves the naming to the caller.
    EXPECT_TRUE(failure->file().empty() || failure->file() == dir / "vestrel.lck") << failure->file();
  }
}

// The machine's calls, but the first look at a path, open, move or removal
// (the kind given) answers with an error instead, as the system would.
class ErringCalls : public FailingCalls {
 public:
  enum class Kind { kLook, kOpen, kMove, kRemove };
  ErringCalls(Kind kind, CallError error) : kind_(kind), error_(error) {}

  PathStatus status(const std::string& path, bool follow) override {
    if (answers(Kind::kLook)) {
      PathStatus failed;
      failed.error = error_;
      return failed;
    }
    return FailingCalls::status(path, follow);
  }
  Opened open(const std::string& path, OpenFor how, const PathStatus& like) override {
    if (answers(Kind::kOpen)) return {nullptr, error_};
    return FailingCalls::open(path, how, like);
  }
  CallError move_over(const std::string& from, const std::string& to) override {
    return answers(Kind::kMove) ? error_ : FailingCalls::move_over(from, to);
  }
  CallError remove(const std::string& path) override {
    return answers(Kind::kRemove) ? error_ : FailingCalls::remove(path);
  }

 private:
  bool answers(Kind kind) {
    if (kind != kind_ || answered_) return false;
    answered_ = true;
    return true;
  }

  Kind kind_;
  CallError error_;
  bool answered_ = false;
};

// Which failure a system's error is depends on what the call was for: the
// same "no such file" is 53 when a file is read, 76 when one is made, and
// nothing at all when it was to be removed; a name already taken by a
// temporary file sends the replacement to another. Whatever path is looked
// at first, a look that fails for another reason than nothing being there
// fails the call.
TEST(FileSystemFaults, AnErrorIsTheFailureOfWhatTheCallWasFor) {
  enum class Operation { kRead, kReplace, kRemove, kAppendExisting };
  using Kind = ErringCalls::Kind;
  struct Case {
    const char* name;
    Operation operation;
    Kind kind;
    CallError error;
    int failure;         // 0: none
    const char* listed;  // the list's bytes afterwards
  };
  const Case cases[] = {
      {"looked at, denied", Operation::kRead, Kind::kLook, CallError::kDenied, 70, "old"},
      {"looked at, device error", Operation::kReplace, Kind::kLook, CallError::kDevice, 57, "old"},
      {"looked at, another error", Operation::kRemove, Kind::kLook, CallError::kOther, 75, "old"},
      {"read, no file", Operation::kRead, Kind::kOpen, CallError::kNoFile, 53, "old"},
      {"read, no path", Operation::kRead, Kind::kOpen, CallError::kNoPath, 76, "old"},
      {"read, another error", Operation::kRead, Kind::kOpen, CallError::kOther, 75, "old"},
      {"read, held", Operation::kRead, Kind::kOpen, CallError::kHeld, 70, "old"},
      {"made, no file", Operation::kReplace, Kind::kOpen, CallError::kNoFile, 76, "old"},
      {"made, name taken", Operation::kReplace, Kind::kOpen, CallError::kExists, 0, "new"},
      {"made, too many files", Operation::kReplace, Kind::kOpen, CallError::kTooManyFiles, 67, "old"},
      {"moved, another error", Operation::kReplace, Kind::kMove, CallError::kOther, 57, "old"},
      {"moved, disk full", Operation::kReplace, Kind::kMove, CallError::kDiskFull, 61, "old"},
      {"removed, no file", Operation::kRemove, Kind::kRemove, CallError::kNoFile, 0, "old"},
      {"removed, another error", Operation::kRemove, Kind::kRemove, CallError::kOther, 75, "old"},
      {"removed, denied", Operation::kRemove, Kind::kRemove, CallError::kDenied, 70, "old"},
      {"appended, gone meanwhile", Operation::kAppendExisting, Kind::kOpen, CallError::kNoFile, 0, "old"},
      {"appended, another error", Operation::kAppendExisting, Kind::kOpen, CallError::kOther, 75, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.path() / "vestrel.dat", "old");
    ErringCalls calls(c.kind, c.error);
    auto files = file_system_over(calls);
    std::optional<Failure> failure;
    switch (c.operation) {
      case Operation::kRead: failure = testing::failure_of([&] { files->open_read(dir / "VESTREL.DAT"); }); break;
      case Operation::kReplace: failure = replace_list(calls, dir, "VESTREL.DAT", "new"); break;
      case Operation::kRemove: failure = testing::failure_of([&] { files->remove(dir / "VESTREL.DAT"); }); break;
      case Operation::kAppendExisting:
        failure = testing::failure_of([&] { EXPECT_EQ(files->open_append_existing(dir / "VESTREL.DAT"), nullptr); });
        break;
    }
    EXPECT_EQ(failure ? failure->number() : 0, c.failure) << (failure ? failure->describe() : "");
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"vestrel.dat"}) << "no temporary file left";
    EXPECT_EQ(testing::read_file(dir.path() / "vestrel.dat"), c.listed);
  }
}

// A system that takes a write's bytes a few at a time gets them all; one
// that takes none has a full disk, and the old file stays.
TEST(FileSystemWrites, TakenAFewAtATimeOrNone) {
  struct Case {
    std::size_t most_at_once;
    int failure;
  };
  const std::string new_list(1500, 'n');
  for (Case c : {Case{7, 0}, Case{1, 0}, Case{0, 61}}) {
    SCOPED_TRACE("at most " + std::to_string(c.most_at_once) + " at once");
    TempDir dir;
    write_file(dir.path() / "vestrel.dat", "old\r\n");
    FailingCalls calls;
    calls.most_at_once = c.most_at_once;
    auto failure = replace_list(calls, dir, "vestrel.dat", new_list);
    EXPECT_EQ(failure ? failure->number() : 0, c.failure);
    EXPECT_EQ(testing::read_file(dir.path() / "vestrel.dat"), c.failure ? "old\r\n" : new_list);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"vestrel.dat"});
  }
}

// A replacement starts with room for about the old file's length; the new
// one comes out whole however its length stands to the old, across the
// point where the held bytes go out early. The look gives the old length.
TEST(FileSystemWrites, ANewFileOfAnyLengthAgainstTheOld) {
  struct Case {
    std::size_t old_size;  // SIZE_MAX: no old file
    std::size_t new_size;
  };
  for (Case c : {Case{SIZE_MAX, 100'000}, Case{0, 3}, Case{10, 100'000}, Case{100'000, 10}, Case{5694, 5700},
                 Case{15676, 15676}, Case{70'000, 140'000}}) {
    SCOPED_TRACE(std::to_string(c.old_size) + " bytes before, " + std::to_string(c.new_size) + " after");
    TempDir dir;
    if (c.old_size != SIZE_MAX) {
      write_file(dir.path() / "VESTREL.RIP", std::string(c.old_size, 'o'));
      PathStatus old = system_platform_files().status((dir.path() / "VESTREL.RIP").string(), false);
      EXPECT_EQ(old.size, c.old_size);
    }
    std::string bytes;
    for (std::size_t i = 0; i < c.new_size; ++i) bytes += static_cast<char>('a' + i % 23);
    FailingCalls calls;
    EXPECT_EQ(replace_list(calls, dir, "VESTREL.RIP", bytes), std::nullopt);
    EXPECT_EQ(testing::read_file(dir.path() / "VESTREL.RIP"), bytes);
  }
}

// A run remembers what it saw of a directory: it lists one once, and still
// finds in any case the names it made there, and not those it removed.
TEST(FileSystemRemembering, ARunListsADirectoryOnceAndSeesItsOwnChanges) {
  TempDir dir;
  write_file(dir.path() / "vestrel.dat", "list\r\n");
  write_file(dir.path() / "old.ans", "old");
  FailingCalls calls;
  auto files = file_system_over(calls);
  {
    RememberedDirectories remembered(*files);
    files->open_read(dir / "VESTREL.DAT");
    EXPECT_EQ(files->modified_at(dir / "DOOR32.SYS"), std::nullopt);
    auto page = files->open_replace(dir / "new.ans");
    page->write("new", 3);
    page->commit();
    files->remove(dir / "OLD.ANS");
    EXPECT_NE(files->open_read(dir / "NEW.ANS"), nullptr);
    EXPECT_FAILURE(53, files->open_read(dir / "old.ans"));
    EXPECT_EQ(calls.listings, 1);
  }
  // Once the run is over, a name made by another is seen: where names have
  // case, by listing the directory again.
  write_file(dir.path() / "Door32.Sys", "32");
  EXPECT_NE(files->modified_at(dir / "DOOR32.SYS"), std::nullopt);
  EXPECT_EQ(calls.listings, calls.names_have_case() ? 2 : 1);
}

// A file shorter than a read is read with one call, not one more to find its end.
TEST(FileSystemRemembering, AShortFileIsReadInOneCall) {
  TempDir dir;
  write_file(dir.path() / "vlcfg.001", "C:\\DOORS\r\n");
  FailingCalls calls;
  auto files = file_system_over(calls);
  auto file = files->open_read(dir / "vlcfg.001");
  int before = calls.calls;
  char buffer[512];
  EXPECT_EQ(file->read(buffer, sizeof buffer), 10u);
  EXPECT_EQ(file->read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(calls.calls - before, 1);
}

// A directory is listed whole, however many reads of it that takes: a name
// in another case is found among hundreds of long ones.
TEST(FileSystemListing, ADirectoryLongerThanOneReadIsListedWhole) {
  TempDir dir;
  std::vector<std::string> made;
  for (int i = 0; i < 600; ++i) {
    made.push_back("a-door-of-the-board-with-a-long-name-" + std::to_string(i) + ".txt");
    write_file(dir.path() / made.back(), "");
  }
  std::optional<std::vector<std::string>> listed = system_platform_files().entries(dir.path().string());
  ASSERT_TRUE(listed.has_value());
  std::sort(listed->begin(), listed->end());
  for (const std::string& name : made) {
    EXPECT_TRUE(std::binary_search(listed->begin(), listed->end(), name)) << name;
  }
  Channels channels(system_file_system());
  for (int i : {0, 299, 599}) {
    std::string upper = "A-DOOR-OF-THE-BOARD-WITH-A-LONG-NAME-" + std::to_string(i) + ".TXT";
    EXPECT_NO_THROW(channels.open(dir / upper, OpenMode::kReading, 1)) << upper;
    channels.close(1);
  }
}

// More than a replacement holds back before its commit.
constexpr std::size_t kMoreThanHeld = 100'000;

// A replacement is seen by nobody before its commit, whatever it has
// written: the old file stays whole beside its temporary file until the
// one move of the commit; given up, or dropped, it leaves the old file
// alone and no temporary file.
TEST(FileSystemReplacement, OthersReadTheOldFileUntilTheCommit) {
  enum class End { kCommit, kAbandon, kDropped };
  struct Case {
    const char* name;
    End end;
    bool replaced;
  };
  const Case cases[] = {
      {"committed", End::kCommit, true}, {"abandoned", End::kAbandon, false}, {"dropped", End::kDropped, false}};
  // More than a replacement holds back: most of it is in the temporary file.
  const std::string bytes(kMoreThanHeld, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.path() / "VESTREL.RIP", "old");
    std::unique_ptr<WritableFile> file = system_file_system().open_replace(dir / "vestrel.rip");
    file->write(bytes.data(), bytes.size());
    file->write_out();
    EXPECT_EQ(testing::read_file(dir.path() / "VESTREL.RIP"), "old");
    std::vector<std::string> during = list_dir(dir.path());
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during.back(), "VESTREL.RIP");
    EXPECT_EQ(std::filesystem::file_size(dir.path() / during.front()), bytes.size());
    switch (c.end) {
      case End::kCommit: file->commit(); break;
      case End::kAbandon: file->abandon(); break;
      case End::kDropped: file.reset(); break;
    }
    EXPECT_EQ(testing::read_file(dir.path() / "VESTREL.RIP"), c.replaced ? bytes : "old");
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"VESTREL.RIP"});
  }
}

// What reaches the disk, in order: a file's bytes are synced before it
// takes its name; a directory's names are synced after its last change and
// before a name changes in another directory, and before the lock goes; an
// append syncs what it wrote, and one that wrote nothing touches nothing.
TEST(FileSystemDurability, BytesReachTheDiskBeforeTheirName) {
  struct Case {
    const char* name;
    std::function<void(FileSystem&, const TempDir&)> steps;
    std::vector<std::string> events;
  };
  auto replace = [](FileSystem& files, const std::string& path) {
    std::unique_ptr<WritableFile> file = files.open_replace(path);
    file->write("new", 3);
    file->commit();
  };
  auto append = [](FileSystem& files, const std::string& path, std::string_view bytes) {
    std::unique_ptr<WritableFile> file = files.open_append(path);
    if (!bytes.empty()) file->write(bytes.data(), bytes.size());
    file->commit();
  };
  const Case cases[] = {
      {"a replacement",
       [&](FileSystem& files, const TempDir& dir) {
         replace(files, dir / "A\\menu.rip");
         files.make_durable();
       },
       {"open temporary", "write temporary", "sync temporary", "close temporary", "move menu.rip", "sync A"}},
      {"replacements in two directories",
       [&](FileSystem& files, const TempDir& dir) {
         replace(files, dir / "A\\menu.rip");
         replace(files, dir / "B\\menu.bbs");
         files.make_durable();
       },
       {"open temporary", "write temporary", "sync temporary", "close temporary", "move menu.rip", "open temporary",
        "write temporary", "sync temporary", "close temporary", "sync A", "move menu.bbs", "sync B"}},
      {"a replacement under the lock",
       [&](FileSystem& files, const TempDir& dir) {
         std::unique_ptr<FileLock> lock = files.lock_beside(dir / "A\\vestrel.dat", "vestrel.lck", 0ms);
         replace(files, dir / "A\\vestrel.dat");
       },
       {"open vestrel.lck", "lock vestrel.lck", "open temporary", "write temporary", "sync temporary",
        "close temporary", "move vestrel.dat", "sync A", "unlock vestrel.lck"}},
      {"a replacement given up",
       [&](FileSystem& files, const TempDir& dir) {
         std::unique_ptr<WritableFile> file = files.open_replace(dir / "A\\menu.rip");
         file->write("new", 3);
         file->abandon();
         files.make_durable();
       },
       {"open temporary", "remove temporary"}},
      {"an append",
       [&](FileSystem& files, const TempDir& dir) { append(files, dir / "A\\vestrel.log", "more\r\n"); },
       {"open vestrel.log", "write vestrel.log", "sync vestrel.log", "close vestrel.log"}},
      {"an append over a Ctrl-Z",
       [&](FileSystem& files, const TempDir& dir) { append(files, dir / "B\\ended.log", "more\r\n"); },
       {"open ended.log", "truncate ended.log", "write ended.log", "sync ended.log", "close ended.log"}},
      {"an append of nothing",
       [&](FileSystem& files, const TempDir& dir) { append(files, dir / "A\\vestrel.log", ""); },
       {"open vestrel.log", "close vestrel.log"}},
      {"a removal",
       [&](FileSystem& files, const TempDir& dir) {
         files.remove(dir / "A\\menu.rip");
         files.make_durable();
       },
       {"remove menu.rip", "sync A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "A");
    std::filesystem::create_directory(dir.path() / "B");
    write_file(dir.path() / "A" / "menu.rip", "old");
    write_file(dir.path() / "A" / "vestrel.dat", "old");
    write_file(dir.path() / "A" / "vestrel.log", "old\r\n");
    write_file(dir.path() / "B" / "menu.bbs", "old");
    write_file(dir.path() / "B" / "ended.log", "old\r\n\x1a");
    FailingCalls calls;
    auto files = file_system_over(calls);
    c.steps(*files, dir);
    EXPECT_EQ(calls.events, c.events);
  }
}

// What a crash leaves beside a file: temporary files. A later run clears
// only those of a dead process of its own system: a live process is still
// writing its own, and a node of the other system on a shared directory
// numbers its processes apart.
TEST(FileSystemTemporaries, OnlyThoseOfADeadProcessOfThisSystemAreCleared) {
  const std::string mark(system_platform_files().process_mark());
  const std::string other_mark = mark.empty() ? "w" : "";
  const std::string dead = std::to_string(testing::ended_process_id());
  const std::string live = std::to_string(testing::this_process_id());
  struct Case {
    const char* name;
    std::string entry;
    bool cleared;
  };
  const Case cases[] = {
      {"a dead process's", ".vestrel.dat." + mark + dead + ".AbC123", true},
      {"a dead process's, in another case", ".VESTREL.DAT." + mark + dead + ".dEf456", true},
      {"a live process's", ".vestrel.dat." + mark + live + ".gHi789", false},
      {"the other system's", ".vestrel.dat." + other_mark + dead + ".jKl012", false},
      {"another file's", ".menu.rip." + mark + dead + ".mNo345", false},
      {"seven letters", ".vestrel.dat." + mark + dead + ".pQr6789", false},
      {"no number", ".vestrel.dat." + mark + ".sTu012", false},
  };
  TempDir dir;
  write_file(dir.path() / "vestrel.dat", "list\r\n");
  for (const Case& c : cases) write_file(dir.path() / c.entry, "half");
  system_file_system().open_read(dir / "VESTREL.DAT");
  for (const Case& c : cases) {
    EXPECT_EQ(std::filesystem::exists(dir.path() / c.entry), !c.cleared) << c.name;
  }
}

// What the programs tell a sysop of the machine is what the standard
// library tells: the path a relative one stands for, the real directory a
// new file would go to, the names in a directory, and the time now.
TEST(FileSystemMachine, FullPathIsTheSystemsAbsolutePath) {
  TempDir dir;
  for (std::string path :
       {std::string("vlcfg.007"), std::string("NODE1/DOOR.SYS"), std::string("../vlcfg.001"), dir / "vlcfg.001"}) {
    EXPECT_EQ(system_file_system().full_path(path), std::filesystem::absolute(path).string()) << path;
  }
}

TEST(FileSystemMachine, RealDirectoryIsWhereANewFileGoes) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  std::vector<std::string> paths = {"vestrel.dat", dir / "vestrel.dat", (dir.path() / "sub" / "vestrel.dat").string(),
                                    (dir.path() / "sub" / ".." / "vestrel.dat").string()};
  std::error_code no_links;
  std::filesystem::create_directory_symlink(dir.path() / "sub", dir.path() / "link", no_links);
  if (!no_links) paths.push_back((dir.path() / "link" / "vestrel.dat").string());
  for (const std::string& path : paths) {
    std::string expected = std::filesystem::weakly_canonical(std::filesystem::absolute(path)).parent_path().string();
    EXPECT_EQ(system_file_system().real_directory_of(path), expected) << path;
  }
}

TEST(FileSystemMachine, NamesInADirectoryAreItsEntries) {
  TempDir dir;
  for (const char* name : {"vlcfg.001", "VLCFG.002", ".hidden", "vestrel.dat"}) write_file(dir.path() / name, "");
  std::filesystem::create_directory(dir.path() / "vlcfg.003");
  std::vector<std::string> expected;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    expected.push_back(entry.path().filename().string());
  }
  std::vector<std::string> names = system_file_system().names_in(dir.path().string());
  std::sort(expected.begin(), expected.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(names.size(), 5u);
  EXPECT_EQ(system_file_system().names_in(dir / "missing"), std::vector<std::string>{});
}

// A file written just now is no older than a few seconds by this clock,
// nor dated after it.
TEST(FileSystemMachine, NowIsTheTimeAFileWrittenNowCarries) {
  TempDir dir;
  auto before = std::chrono::system_clock::now();
  write_file(dir.path() / "DOOR.SYS", "COM1:\r\n");
  FileTime now = system_file_system().now();
  auto after = std::chrono::system_clock::now();
  std::optional<FileTime> written = system_file_system().modified_at(dir / "DOOR.SYS");
  ASSERT_TRUE(written);
  EXPECT_LT(now - *written, 2s);
  EXPECT_GT(now - *written, -2s);
  EXPECT_GT(now, before - 1s);
  EXPECT_LT(now, after + 1s);
}

}  // namespace
}  // namespace vestrel
