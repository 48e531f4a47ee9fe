// The file rules, written once over the platform's file calls: DOS paths
// looked up a part at a time, replacement through a temporary file and the
// search for those a dead run left, appending before a Ctrl-Z, the lock's
// wait, the wait for a file another process holds, and the order in which
// names reach the disk.
#include "common/file_system.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "common/lock_wait.h"
#include "common/platform_files.h"
#include "common/retry.h"

namespace vestrel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kAppendScan = 128;  // a Ctrl-Z this near the end is overwritten
constexpr char kCtrlZ = 26;
constexpr std::chrono::milliseconds kHeldRetryPause{20};
constexpr std::size_t kTemporaryLetters = 6;
// A replacement's bytes are held until this many or the commit: nobody
// sees them before the commit, and a menu of a hundred doors is one write.
constexpr std::size_t kReplacementBuffer = 64 * 1024;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string lower_case(std::string text) {
  for (char& c : text) c = lower(c);
  return text;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> parts_of(std::string_view rest) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || is_separator(rest[i])) {
      if (i > start) parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The DOS path of a file named name in the directory of dos_path, as the
// node file would write it: what a report names.
std::string dos_beside(std::string_view dos_path, std::string_view name) {
  std::size_t cut = dos_path.find_last_of("\\/");
  if (cut == std::string_view::npos && dos_path.size() >= 2 && dos_path[1] == ':') cut = 1;
  return std::string(cut == std::string_view::npos ? "" : dos_path.substr(0, cut + 1)) + std::string(name);
}

}  // namespace

// A file that is not there is not found when opened, but its path is not
// when one is made, and a file that goes while its bytes move is the disk's fault.
FailureCode failure_for(CallError error, CallUse use) {
  switch (error) {
    case CallError::kNoFile:
      if (use == CallUse::kOpen) return FailureCode::kFileNotFound;
      return use == CallUse::kCreate ? FailureCode::kPathNotFound : FailureCode::kDeviceIoError;
    case CallError::kNoPath: return FailureCode::kPathNotFound;
    case CallError::kHeld:
    case CallError::kDenied: return FailureCode::kPermissionDenied;
    case CallError::kBadName: return FailureCode::kPathFileAccessError;
    case CallError::kTooManyFiles: return FailureCode::kTooManyFiles;
    case CallError::kDiskFull: return FailureCode::kDiskFull;
    case CallError::kDevice: return FailureCode::kDeviceIoError;
    case CallError::kNone:
    case CallError::kExists:
    case CallError::kOther: break;
  }
  return use == CallUse::kTransfer ? FailureCode::kDeviceIoError : FailureCode::kPathFileAccessError;
}

namespace {

// All the bytes, however few the system takes at once; a disk that takes
// none is full.
void write_all_at(PlatformFile& file, std::uint64_t offset, const char* bytes, std::size_t size) {
  while (size > 0) {
    std::size_t done = file.write_some_at(offset, bytes, size);
    if (done == 0) throw Failure(FailureCode::kDiskFull);
    bytes += done;
    size -= done;
    offset += done;
  }
}

std::string join_path(const PlatformFiles& calls, const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == calls.separator()) return dir + std::string(name);
  return dir + calls.separator() + std::string(name);
}

// Opening for reading finds a file or not; every other way makes one. A
// file that must be there and is not, or must not be and is, opens none.
std::unique_ptr<PlatformFile> open_file(PlatformFiles& calls, const std::string& path, OpenFor how,
                                        const PathStatus& like = {}) {
  Opened opened = calls.open(path, how, like);
  if (opened.error == CallError::kNone) return std::move(opened.file);
  if (how == OpenFor::kUpdateExisting && opened.error == CallError::kNoFile) return nullptr;
  if (how == OpenFor::kNew && opened.error == CallError::kExists) return nullptr;
  throw Failure(failure_for(opened.error, how == OpenFor::kReading ? CallUse::kOpen : CallUse::kCreate));
}

// Nothing there is an answer; a look that failed otherwise (a directory on
// the way this user may not search) is a failure.
PathStatus look_at(PlatformFiles& calls, const std::string& path, bool follow) {
  PathStatus status = calls.status(path, follow);
  if (status.error != CallError::kNone && status.error != CallError::kNoFile && status.error != CallError::kNoPath) {
    throw Failure(failure_for(status.error, CallUse::kOpen));
  }
  return status;
}

// False while another process holds the target.
bool move_file(PlatformFiles& calls, const std::string& from, const std::string& to) {
  CallError error = calls.move_over(from, to);
  if (error == CallError::kHeld) return false;
  if (error != CallError::kNone) throw Failure(failure_for(error, CallUse::kTransfer));
  return true;
}

// False while another process holds the file; one that is not there is no failure.
bool remove_file(PlatformFiles& calls, const std::string& path) {
  CallError error = calls.remove(path);
  if (error == CallError::kHeld) return false;
  if (error != CallError::kNone && error != CallError::kNoFile) throw Failure(failure_for(error, CallUse::kCreate));
  return true;
}

// Waits until retry succeeds while another process holds a file, as long
// as a lock holder would be waited for; false when it never let go.
template <typename Retry>
bool while_held(Retry retry) {
  return retry_within(kFileWait, kHeldRetryPause, retry);
}

// Directories whose names are not yet durable, in the order they changed.
// Threads of one process (nodes in a test) may share it.
class UnsyncedDirectories {
 public:
  explicit UnsyncedDirectories(PlatformFiles& calls) : calls_(calls) {}
  ~UnsyncedDirectories() {
    try {
      sync_all();
    } catch (const Failure&) {
    }
  }

  // A directory's names reach the disk before any name changes in another:
  // files in different directories become durable in the order they changed.
  void before_change_in(const std::string& dir) {
    std::lock_guard guard(mutex_);
    if (std::any_of(dirs_.begin(), dirs_.end(), [&](const std::string& other) { return other != dir; })) sync_held();
  }
  void changed_in(const std::string& dir) {
    std::lock_guard guard(mutex_);
    if (std::find(dirs_.begin(), dirs_.end(), dir) == dirs_.end()) dirs_.push_back(dir);
  }
  void sync_all() {
    std::lock_guard guard(mutex_);
    sync_held();
  }

 private:
  void sync_held() {
    std::vector<std::string> dirs = std::move(dirs_);
    dirs_.clear();
    for (const std::string& dir : dirs) calls_.sync_directory(dir);
  }

  PlatformFiles& calls_;
  std::mutex mutex_;
  std::vector<std::string> dirs_;
};

// What the runs on each thread remember of directories while they
// remember: the names in each and the status of each. Nothing but the runs
// changes those directories meanwhile, and what one changes is noted here
// for all of them.
class SeenDirectories {
 public:
  explicit SeenDirectories(PlatformFiles& calls) : calls_(calls) {}

  void remember(bool on) {
    std::lock_guard guard(mutex_);
    if (on) {
      seen_[std::this_thread::get_id()];
    } else {
      seen_.erase(std::this_thread::get_id());
    }
  }

  std::optional<std::vector<std::string>> entries(const std::string& dir) {
    {
      std::lock_guard guard(mutex_);
      if (Seen* seen = mine(); seen && seen->entries.contains(dir)) return seen->entries[dir];
    }
    std::optional<std::vector<std::string>> names = calls_.entries(dir);
    std::lock_guard guard(mutex_);
    if (Seen* seen = mine(); seen && names) seen->entries[dir] = *names;
    return names;
  }

  // Of a directory, the link followed; what is not one is looked at anew.
  PathStatus directory(const std::string& path) {
    {
      std::lock_guard guard(mutex_);
      if (Seen* seen = mine(); seen && seen->directories.contains(path)) return seen->directories[path];
    }
    PathStatus status = look_at(calls_, path, true);
    std::lock_guard guard(mutex_);
    if (Seen* seen = mine(); seen && status.directory) seen->directories[path] = status;
    return status;
  }

  void made(const std::string& dir, std::string_view name) {
    std::lock_guard guard(mutex_);
    for (auto& [thread, seen] : seen_) {
      auto it = seen.entries.find(dir);
      if (it != seen.entries.end() && std::find(it->second.begin(), it->second.end(), name) == it->second.end()) {
        it->second.emplace_back(name);
      }
    }
  }
  void gone(const std::string& dir, std::string_view name) {
    std::lock_guard guard(mutex_);
    for (auto& [thread, seen] : seen_) {
      if (auto it = seen.entries.find(dir); it != seen.entries.end()) std::erase(it->second, name);
    }
  }

 private:
  struct Seen {
    std::map<std::string, std::vector<std::string>> entries;
    std::map<std::string, PathStatus> directories;
  };
  Seen* mine() {
    auto it = seen_.find(std::this_thread::get_id());
    return it == seen_.end() ? nullptr : &it->second;
  }

  PlatformFiles& calls_;
  std::mutex mutex_;
  std::map<std::thread::id, Seen> seen_;
};

class ReadFile : public ReadableFile {
 public:
  ReadFile(std::unique_ptr<PlatformFile> file, FileTime written) : file_(std::move(file)), written_(written) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (ended_) return 0;
    std::size_t got = file_->read_at(at_, buffer, size);
    at_ += got;
    // A file gives fewer bytes than asked for only at its end.
    ended_ = got < size;
    return got;
  }
  std::optional<FileTime> written() const override { return written_; }

 private:
  std::unique_ptr<PlatformFile> file_;
  FileTime written_;
  std::uint64_t at_ = 0;
  bool ended_ = false;
};

// The new content of a file, written beside it under a temporary name and
// moved over it at commit.
class Replacement : public WritableFile {
 public:
  // The names are the target's and the temporary's in dir.
  // room is what the buffer starts with.
  Replacement(PlatformFiles& calls, UnsyncedDirectories& unsynced, SeenDirectories& seen, std::string dir,
              std::string target, std::string temporary, std::unique_ptr<PlatformFile> file, std::size_t room)
      : calls_(calls), unsynced_(unsynced), seen_(seen), dir_(std::move(dir)), target_(std::move(target)),
        temporary_(std::move(temporary)), file_(std::move(file)) {
    seen_.made(dir_, temporary_);
    held_.reserve(room);
  }
  ~Replacement() override { abandon(); }

  void write(const char* bytes, std::size_t size) override {
    held_.append(bytes, size);
    if (held_.size() >= kReplacementBuffer) write_held();
  }
  void write_out() override { write_held(); }

  // The bytes reach the disk before the name does.
  void commit() override {
    if (!file_) return;
    write_held();
    file_->sync();
    std::unique_ptr<PlatformFile> file = std::move(file_);
    file->close();
    unsynced_.before_change_in(dir_);
    // A node that shows the menu may hold it open, and Windows will not
    // move a file over one that is open: wait for it, then give up whole.
    if (!while_held([&] { return move_file(calls_, path(temporary_), path(target_)); })) {
      abandon();
      throw Failure(FailureCode::kPermissionDenied);  // named by the path the caller gave
    }
    seen_.gone(dir_, temporary_);
    seen_.made(dir_, target_);
    temporary_.clear();
    unsynced_.changed_in(dir_);
  }

  void abandon() override {
    file_.reset();
    if (!temporary_.empty()) {
      try {
        remove_file(calls_, path(temporary_));
        seen_.gone(dir_, temporary_);
      } catch (const Failure&) {
        // left for the dead-temporary search of a later run
      }
    }
    temporary_.clear();
  }

 private:
  std::string path(const std::string& name) const { return join_path(calls_, dir_, name); }
  void write_held() {
    if (held_.empty()) return;
    write_all_at(*file_, written_, held_.data(), held_.size());
    written_ += held_.size();
    held_.clear();
  }

  PlatformFiles& calls_;
  UnsyncedDirectories& unsynced_;
  SeenDirectories& seen_;
  std::string dir_;
  std::string target_;
  std::string temporary_;
  std::unique_ptr<PlatformFile> file_;
  std::uint64_t written_ = 0;
  std::string held_;
};

// Writes at the end of a file, or over the first Ctrl-Z of its last 128
// bytes; a file is touched only once something is written.
class Appender : public WritableFile {
 public:
  explicit Appender(std::unique_ptr<PlatformFile> file) : file_(std::move(file)) {
    size_ = file_->size();
    start_ = size_;
    std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(size_, kAppendScan));
    std::string last(tail, '\0');
    if (tail > 0 && file_->read_at(size_ - tail, last.data(), tail) == tail) {
      std::size_t end = tail;
      if (std::size_t z = last.find(kCtrlZ); z != std::string::npos) {
        start_ = size_ - tail + z;
        end = z;
      }
      if (end > 0) before_ = last[end - 1];
    }
    at_ = start_;
  }

  // A byte that could not be read is NUL, which ends no line.
  std::optional<char> byte_before() const override {
    if (start_ == 0) return std::nullopt;
    return before_;
  }

  void write(const char* bytes, std::size_t size) override {
    if (!positioned_) {
      if (start_ < size_) file_->truncate(start_);
      positioned_ = true;
    }
    write_all_at(*file_, at_, bytes, size);
    at_ += size;
  }

  void commit() override {
    if (!file_) return;
    std::unique_ptr<PlatformFile> file = std::move(file_);
    if (positioned_) file->sync();
    file->close();
  }

  void abandon() override { file_.reset(); }

 private:
  std::unique_ptr<PlatformFile> file_;
  std::uint64_t size_ = 0;
  std::uint64_t start_ = 0;
  std::uint64_t at_ = 0;
  char before_ = '\0';
  bool positioned_ = false;
};

// What was replaced under the lock is on the disk before the lock goes: the
// next node to take it never finds an older file after a crash.
class HeldLock : public FileLock {
 public:
  HeldLock(std::unique_ptr<PlatformFile> file, UnsyncedDirectories& unsynced)
      : file_(std::move(file)), unsynced_(unsynced) {}
  ~HeldLock() override {
    try {
      unsynced_.sync_all();
      file_->unlock_byte_zero();
    } catch (const Failure&) {
      // closing lets it go too
    }
  }

 private:
  std::unique_ptr<PlatformFile> file_;
  UnsyncedDirectories& unsynced_;
};

// What a DOS path was found to be on this system.
struct Lookup {
  std::string dos_path;
  std::string path;  // "" for an empty DOS path
  std::string dir;   // the directory the last part lies in
  std::string name;  // the last part as it is on the disk, or as written
  bool relative = false;
  PathStatus status;  // of the last part, a link looked at itself
};

class RuledFileSystem : public FileSystem {
 public:
  explicit RuledFileSystem(PlatformFiles& calls)
      : calls_(calls), unsynced_(calls), seen_(calls), process_(std::to_string(calls.process_id())) {
    auto seed = std::hash<std::string>{}(process_) ^ static_cast<std::size_t>(Clock::now().time_since_epoch().count());
    random_.seed(static_cast<std::minstd_rand::result_type>(seed % 2147483647u));
  }

  // One name for one file however the path spells it: the file's own where
  // it exists; for one still to be made, its directory's and the name in
  // lower case, since DOS names have no case.
  std::string resolve(std::string_view dos_path) override {
    Lookup found = look_up_now(dos_path);
    if (found.path.empty()) return {};
    std::string name = identity(found);
    std::lock_guard guard(state_);
    just_resolved_ = std::move(found);
    resolved_by_ = std::this_thread::get_id();
    return name;
  }

  std::unique_ptr<ReadableFile> open_read(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    auto file = open_found(found);
    // A run killed while it replaced this file left its temporary file
    // beside it; a later run that only reads the file clears it too.
    remove_dead_temporaries(found);
    return file;
  }

  std::unique_ptr<ReadableFile> open_read_as_found(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    return open_found(found);
  }

  PathLook look(std::string_view dos_path) override {
    Lookup found = look_up_now(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    PathStatus named = followed(found);
    PathLook seen;
    seen.exists = named.exists;
    seen.directory = named.directory;
    if (named.exists) {
      seen.writable = calls_.may_write(found.path, named);
    } else {
      PathStatus dir = seen_.directory(found.dir);
      seen.writable = dir.directory && calls_.may_write(found.dir, dir);
    }
    return seen;
  }

  // The lock file opened as it is, never made, and let go at once.
  bool lock_free_beside(std::string_view dos_path, std::string_view lock_name) override {
    std::string lock_dos_path = dos_beside(dos_path, lock_name);
    Lookup dir = look_up_directory(dos_path);
    try {
      Lookup found = find_in(std::move(dir), lock_name);
      PathStatus named = followed(found);
      if (named.directory) throw Failure(FailureCode::kPathFileAccessError);
      if (!named.exists) {
        PathStatus where = seen_.directory(found.dir);
        if (!calls_.may_write(found.dir, where)) throw Failure(FailureCode::kPermissionDenied);
        return true;
      }
      std::unique_ptr<PlatformFile> file = open_file(calls_, found.path, OpenFor::kUpdateExisting);
      if (!file) return true;  // gone meanwhile: the next run makes it
      if (!file->try_lock_byte_zero()) return false;
      file->unlock_byte_zero();
      return true;
    } catch (Failure& failure) {
      failure.in_file(lock_dos_path);
      throw;
    }
  }

  std::unique_ptr<WritableFile> open_replace(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    PathStatus old = followed(found);
    check_writable(found.path, old);
    if (found.status.link && old.exists) {
      // Replace the file the link names, not the link.
      if (std::string real = calls_.link_target(found.path); !real.empty()) {
        found.path = real;
        found.dir = directory_of(real);
        found.name = real.substr(found.dir.size() + 1);
        found.relative = false;
      }
    }
    remove_dead_temporaries(found);
    std::string prefix = "." + found.name + "." + std::string(calls_.process_mark()) + process_ + ".";
    // A file is most often written again at about its old length: room for
    // that and a quarter more at once, since a buffer grown by doubling
    // touches twice the memory, each page a fault of its own.
    std::size_t room =
        old.exists ? static_cast<std::size_t>(std::min<std::uint64_t>(old.size + old.size / 4, kReplacementBuffer)) : 0;
    for (int attempt = 0;; ++attempt) {
      std::string temporary = prefix + temporary_letters();
      if (auto file = open_file(calls_, join(found.dir, temporary), OpenFor::kNew, old)) {
        return std::make_unique<Replacement>(calls_, unsynced_, seen_, found.dir, found.name, temporary,
                                             std::move(file), room);
      }
      if (attempt == 100) throw Failure(FailureCode::kTooManyFiles);
    }
  }

  std::unique_ptr<WritableFile> open_append(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    check_writable(found.path, followed(found));
    auto file = open_file(calls_, found.path, OpenFor::kUpdate);
    if (!found.status.exists) seen_.made(found.dir, found.name);
    return std::make_unique<Appender>(std::move(file));
  }

  std::unique_ptr<WritableFile> open_append_existing(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    if (!found.status.exists) return nullptr;
    check_writable(found.path, followed(found));
    // Not made when it went meanwhile: only the sysop makes it.
    std::unique_ptr<PlatformFile> file = open_file(calls_, found.path, OpenFor::kUpdateExisting);
    if (!file) return nullptr;
    return std::make_unique<Appender>(std::move(file));
  }

  void remove(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    if (!found.status.exists) return;
    PathStatus named = followed(found);
    check_writable(found.path, named.exists ? named : found.status);
    unsynced_.before_change_in(found.dir);
    if (!while_held([&] { return remove_file(calls_, found.path); })) throw Failure(FailureCode::kPermissionDenied);
    seen_.gone(found.dir, found.name);
    unsynced_.changed_in(found.dir);
  }

  std::optional<FileTime> modified_at(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    PathStatus named = followed(found);
    if (!named.exists) return std::nullopt;
    if (named.directory) throw Failure(FailureCode::kPathFileAccessError);
    return named.written;
  }

  // A failure on the way to the directory names nothing (the caller names
  // the file it locks for); one of the lock file itself names it as the
  // caller's path would.
  std::unique_ptr<FileLock> lock_beside(std::string_view dos_path, std::string_view lock_name,
                                        std::chrono::milliseconds timeout) override {
    std::string lock_dos_path = dos_beside(dos_path, lock_name);
    Lookup dir = look_up_directory(dos_path);
    try {
      Lookup found = find_in(std::move(dir), lock_name);
      if (found.status.exists && followed(found).directory) throw Failure(FailureCode::kPathFileAccessError);
      auto file = open_file(calls_, found.path, OpenFor::kLock);
      if (!found.status.exists) seen_.made(found.dir, found.name);
      if (!file->try_lock_byte_zero() && (timeout <= timeout.zero() || !lock_within(file, timeout))) {
        throw Failure(FailureCode::kPermissionDenied);
      }
      return std::make_unique<HeldLock>(std::move(file), unsynced_);
    } catch (Failure& failure) {
      failure.in_file(lock_dos_path);
      throw;
    }
  }

  void make_durable() override { unsynced_.sync_all(); }

  void remember_directories(bool on) override { seen_.remember(on); }

  std::string full_path(std::string_view path) override { return calls_.absolute(std::string(path)); }

  std::string real_directory_of(std::string_view path) override {
    std::string full = calls_.absolute(std::string(path));
    std::size_t cut = full.rfind(calls_.separator());
    if (cut == std::string::npos) return full;
    std::string dir = full.substr(0, cut);
    // A root keeps its separator: "/", "C:\".
    if (dir.empty() || dir.back() == ':') dir = full.substr(0, cut + 1);
    std::string real = calls_.link_target(dir);
    return real.empty() ? dir : real;
  }

  std::vector<std::string> names_in(std::string_view directory) override {
    std::vector<std::string> names = calls_.entries(std::string(directory)).value_or(std::vector<std::string>{});
    std::erase_if(names, [](const std::string& name) { return name == "." || name == ".."; });
    return names;
  }

  FileTime now() override { return calls_.now(); }

 private:
  std::string join(const std::string& dir, std::string_view name) const { return join_path(calls_, dir, name); }

  std::string directory_of(const std::string& path) const {
    std::size_t cut = path.rfind(calls_.separator());
    if (cut == std::string::npos) return ".";
    return path.substr(0, cut);
  }

  // The path resolved just before, as a channel resolves it and then opens
  // it, or else looked up now.
  Lookup look_up(std::string_view dos_path) {
    std::optional<Lookup> resolved;
    {
      std::lock_guard guard(state_);
      if (resolved_by_ == std::this_thread::get_id()) resolved = std::exchange(just_resolved_, std::nullopt);
    }
    if (resolved && resolved->dos_path == dos_path) return std::move(*resolved);
    return look_up_now(dos_path);
  }

  Lookup look_up_now(std::string_view dos_path) {
    if (dos_path.empty()) return Lookup{};
    Lookup dir = look_up_directory(dos_path);
    if (dir.name.empty()) {
      // The root alone.
      dir.path = dir.dir;
      dir.status = look_at(calls_, dir.path, true);
      return dir;
    }
    std::string name = std::move(dir.name);
    return find_in(std::move(dir), name);
  }

  // The directory a DOS path's last part lies in, every directory on the way
  // looked at as DOS does: one that is not there is "Path not found", ".."
  // included. name holds the last part as written.
  Lookup look_up_directory(std::string_view dos_path) {
    if (dos_path.find('\0') != std::string_view::npos) throw Failure(FailureCode::kBadFileNameOrNumber);
    std::string_view rest = dos_path;
    Lookup found;
    found.dos_path = std::string(dos_path);
    found.dir = root_of(rest);
    found.relative = found.dir == ".";
    std::vector<std::string_view> parts = parts_of(rest);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) found.dir = subdirectory(found.dir, parts[i]);
    found.name = parts.empty() ? "" : std::string(parts.back());
    return found;
  }

  // Where a DOS path starts, made a path of this system: a drive, a share,
  // the root of the current drive, or else the current directory; path is
  // left holding what follows.
  std::string root_of(std::string_view& path) {
    auto separator_at = [&](std::size_t i) { return i < path.size() && is_separator(path[i]); };
    char letter = path.empty() ? '\0' : static_cast<char>(path[0] & ~0x20);
    if (path.size() >= 2 && path[1] == ':' && letter >= 'A' && letter <= 'Z') {
      bool at_root = separator_at(2);
      path.remove_prefix(2);
      return calls_.drive(letter, at_root);
    }
    if (separator_at(0) && separator_at(1)) {
      constexpr auto npos = std::string_view::npos;
      std::size_t server_end = path.find_first_of("\\/", 2);
      std::size_t share_end = server_end == npos ? npos : path.find_first_of("\\/", server_end + 1);
      if (server_end != npos && server_end > 2 && share_end != server_end + 1) {
        std::string_view server = path.substr(2, server_end - 2);
        std::string_view share = path.substr(server_end + 1, share_end - server_end - 1);
        path = share_end == npos ? std::string_view() : path.substr(share_end);
        return calls_.share(server, share);
      }
    }
    return separator_at(0) ? calls_.root() : ".";
  }

  // The directory part in dir, spelled as on the disk.
  std::string subdirectory(const std::string& dir, std::string_view part) {
    std::string written = join(dir, part);
    PathStatus st = seen_.directory(written);
    if (st.directory) return written;
    if (!st.exists && calls_.names_have_case()) {
      if (std::string match = match_ignoring_case(dir, part); !match.empty()) {
        std::string spelled = join(dir, match);
        if (seen_.directory(spelled).directory) return spelled;
      }
    }
    throw Failure(FailureCode::kPathNotFound);
  }

  std::string match_ignoring_case(const std::string& dir, std::string_view name) {
    std::optional<std::vector<std::string>> entries = seen_.entries(dir);
    if (!entries) throw Failure(FailureCode::kPathNotFound);
    std::string best;
    for (const std::string& entry : *entries) {
      if (equal_ignoring_case(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    return best;
  }

  // The last part name in the directory of found: as written when it is
  // there so, else in another case where the names have case, else as
  // written, a file still to be made.
  Lookup find_in(Lookup found, std::string_view name) {
    found.name = std::string(name);
    found.path = join(found.dir, name);
    found.status = look_at(calls_, found.path, false);
    if (found.status.exists || !calls_.names_have_case()) return found;
    if (std::string match = match_ignoring_case(found.dir, name); !match.empty()) {
      found.name = match;
      found.path = join(found.dir, match);
      found.status = look_at(calls_, found.path, false);
    }
    return found;
  }

  std::unique_ptr<ReadableFile> open_found(const Lookup& found) {
    if (found.path.empty() || !found.status.exists) throw Failure(FailureCode::kFileNotFound);
    PathStatus named = followed(found);
    if (named.directory) throw Failure(FailureCode::kPathFileAccessError);
    return std::make_unique<ReadFile>(open_file(calls_, found.path, OpenFor::kReading), named.written);
  }

  PathStatus followed(const Lookup& found) {
    if (!found.status.link) return found.status;
    return look_at(calls_, found.path, true);
  }

  std::string identity(const Lookup& found) {
    PathStatus named = followed(found);
    if (named.exists) return calls_.identity(found.path, named);
    PathStatus dir = seen_.directory(found.dir);
    std::string dir_name = dir.exists ? calls_.identity(found.dir, dir) : found.dir;
    return dir_name + "/" + lower_case(found.name);
  }

  void check_writable(const std::string& path, const PathStatus& st) {
    if (!st.exists) return;
    if (st.directory) throw Failure(FailureCode::kPathFileAccessError);
    // A read-only file stays protected, although it is replaced by moving.
    if (!calls_.may_write(path, st)) throw Failure(FailureCode::kPermissionDenied);
  }

  std::string temporary_letters() {
    std::lock_guard guard(state_);
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string letters;
    for (std::size_t i = 0; i < kTemporaryLetters; ++i) letters += kLetters[random_() % (sizeof kLetters - 1)];
    return letters;
  }

  // The name NAME a temporary file ".NAME.<mark>PID.XXXXXX" stands in for,
  // when the process PID that made it has ended; "" for any other entry.
  std::string dead_temporary_of(std::string_view entry) {
    std::size_t last_dot = entry.rfind('.');
    if (entry.size() < 2 || entry[0] != '.' || last_dot == std::string_view::npos || last_dot == 0 ||
        entry.size() - last_dot != kTemporaryLetters + 1) {
      return {};
    }
    std::size_t pid_dot = entry.rfind('.', last_dot - 1);
    if (pid_dot == std::string_view::npos || pid_dot < 2) return {};
    std::string_view number = entry.substr(pid_dot + 1, last_dot - pid_dot - 1);
    if (!number.starts_with(calls_.process_mark())) return {};
    number.remove_prefix(calls_.process_mark().size());
    if (number.empty() || number.size() > 10 || number.find_first_not_of("0123456789") != std::string_view::npos) {
      return {};
    }
    std::uint64_t pid = std::stoull(std::string(number));
    if (pid == 0 || pid > 0xFFFFFFFFu || !calls_.process_ended(pid)) return {};
    return std::string(entry.substr(1, pid_dot - 1));
  }

  // Clears the temporary files of dead processes that stood in for the
  // file. Each directory named from the root is searched once: what a dead
  // process left there is remembered for every file of the directory.
  void remove_dead_temporaries(const Lookup& found) {
    std::lock_guard guard(state_);
    std::vector<std::pair<std::string, std::string>> unremembered;
    auto* dead = &unremembered;
    auto search = [&] {
      std::vector<std::pair<std::string, std::string>> left;
      for (const std::string& entry : seen_.entries(found.dir).value_or(std::vector<std::string>{})) {
        if (std::string name = dead_temporary_of(entry); !name.empty()) left.emplace_back(entry, name);
      }
      return left;
    };
    if (!found.relative) {
      auto [remembered, fresh] = dead_temporaries_.try_emplace(found.dir);
      dead = &remembered->second;
      if (fresh) *dead = search();
    } else {
      unremembered = search();
    }
    for (auto it = dead->begin(); it != dead->end();) {
      if (equal_ignoring_case(it->second, found.name)) {
        remove_file(calls_, join(found.dir, it->first));
        seen_.gone(found.dir, it->first);
        it = dead->erase(it);
      } else {
        ++it;
      }
    }
  }

  PlatformFiles& calls_;
  UnsyncedDirectories unsynced_;
  SeenDirectories seen_;
  std::string process_;  // this process's number, as temporary names carry it
  // What follows is shared by the threads of one process (nodes in a test).
  std::mutex state_;
  std::minstd_rand random_;
  std::optional<Lookup> just_resolved_;
  std::thread::id resolved_by_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> dead_temporaries_;
};

}  // namespace

// A file system that knows no better looks first; the ruled one opens
// without creating, in one step.
std::unique_ptr<WritableFile> FileSystem::open_append_existing(std::string_view dos_path) {
  try {
    open_read(dos_path);
  } catch (const Failure& failure) {
    if (failure.code() == FailureCode::kFileNotFound) return nullptr;
    throw;
  }
  return open_append(dos_path);
}

PathLook FileSystem::look(std::string_view) { throw Failure(FailureCode::kIllegalFunctionCall); }
std::unique_ptr<ReadableFile> FileSystem::open_read_as_found(std::string_view) {
  throw Failure(FailureCode::kIllegalFunctionCall);
}
bool FileSystem::lock_free_beside(std::string_view, std::string_view) {
  throw Failure(FailureCode::kIllegalFunctionCall);
}

std::string FileSystem::full_path(std::string_view path) { return system_file_system().full_path(path); }
std::string FileSystem::real_directory_of(std::string_view path) {
  return system_file_system().real_directory_of(path);
}
std::vector<std::string> FileSystem::names_in(std::string_view directory) {
  return system_file_system().names_in(directory);
}
FileTime FileSystem::now() { return system_file_system().now(); }

std::string path_in(std::string_view directory, std::string_view name) {
  std::size_t last = directory.find_last_of("\\/");
  std::string path(directory);
  if (path.empty() || !is_separator(path.back())) path += last == std::string_view::npos ? '\\' : directory[last];
  return path + std::string(name);
}

std::unique_ptr<FileSystem> file_system_over(PlatformFiles& calls) { return std::make_unique<RuledFileSystem>(calls); }

FileSystem& system_file_system() {
  static RuledFileSystem instance(system_platform_files());
  return instance;
}

}  // namespace vestrel
