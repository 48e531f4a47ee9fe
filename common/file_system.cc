// The file rules assembled over the platform's file calls: each operation
// of the seam from the lookup of its DOS path (dos_path_lookup), the
// directories a run remembers (seen_directories), the order names reach the
// disk (directory_sync), replacement (file_replacement, temporary_files),
// appending (file_append) and the lock (file_lock).
#include "common/file_system.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/directory_sync.h"
#include "common/dos_path_lookup.h"
#include "common/failure.h"
#include "common/file_append.h"
#include "common/file_calls.h"
#include "common/file_lock.h"
#include "common/file_replacement.h"
#include "common/platform_files.h"
#include "common/seen_directories.h"
#include "common/temporary_files.h"

namespace vestrel {

namespace {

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

class RuledFileSystem : public FileSystem {
 public:
  explicit RuledFileSystem(PlatformFiles& calls)
      : calls_(calls), unsynced_(calls), seen_(calls), temporaries_(calls, seen_), paths_(calls, seen_),
        locks_(calls, paths_, seen_, unsynced_) {}

  std::string resolve(std::string_view dos_path) override {
    Lookup found = paths_.find(dos_path);
    if (found.path.empty()) return {};
    std::string name = paths_.identity(found);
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
    temporaries_.remove_dead(found.dir, found.name, found.relative);
    return file;
  }

  std::unique_ptr<ReadableFile> open_read_as_found(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    return open_found(found);
  }

  PathLook look(std::string_view dos_path) override {
    Lookup found = paths_.find(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    PathStatus named = paths_.followed(found);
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

  bool lock_free_beside(std::string_view dos_path, std::string_view lock_name) override {
    return locks_.free(dos_path, lock_name);
  }

  std::unique_ptr<WritableFile> open_replace(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    PathStatus old = paths_.followed(found);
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
    temporaries_.remove_dead(found.dir, found.name, found.relative);
    // A file is most often written again at about its old length: room for
    // that and a quarter more at once, since a buffer grown by doubling
    // touches twice the memory, each page a fault of its own.
    std::size_t room =
        old.exists ? static_cast<std::size_t>(std::min<std::uint64_t>(old.size + old.size / 4, kReplacementBuffer)) : 0;
    for (int attempt = 0;; ++attempt) {
      std::string temporary = temporaries_.name_for(found.name);
      if (auto file = open_file(calls_, join_path(calls_, found.dir, temporary), OpenFor::kNew, old)) {
        return std::make_unique<Replacement>(calls_, unsynced_, seen_, found.dir, found.name, temporary,
                                             std::move(file), room);
      }
      if (attempt == 100) throw Failure(FailureCode::kTooManyFiles);
    }
  }

  std::unique_ptr<WritableFile> open_append(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    check_writable(found.path, paths_.followed(found));
    auto file = open_file(calls_, found.path, OpenFor::kUpdate);
    if (!found.status.exists) seen_.made(found.dir, found.name);
    return std::make_unique<Appender>(std::move(file));
  }

  std::unique_ptr<WritableFile> open_append_existing(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    if (!found.status.exists) return nullptr;
    check_writable(found.path, paths_.followed(found));
    // Not made when it went meanwhile: only the sysop makes it.
    std::unique_ptr<PlatformFile> file = open_file(calls_, found.path, OpenFor::kUpdateExisting);
    if (!file) return nullptr;
    return std::make_unique<Appender>(std::move(file));
  }

  void remove(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    if (!found.status.exists) return;
    PathStatus named = paths_.followed(found);
    check_writable(found.path, named.exists ? named : found.status);
    unsynced_.before_change_in(found.dir);
    if (!while_held([&] { return remove_file(calls_, found.path); })) throw Failure(FailureCode::kPermissionDenied);
    seen_.gone(found.dir, found.name);
    unsynced_.changed_in(found.dir);
  }

  std::optional<FileTime> modified_at(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    PathStatus named = paths_.followed(found);
    if (!named.exists) return std::nullopt;
    if (named.directory) throw Failure(FailureCode::kPathFileAccessError);
    return named.written;
  }

  std::unique_ptr<FileLock> lock_beside(std::string_view dos_path, std::string_view lock_name,
                                        std::chrono::milliseconds timeout) override {
    return locks_.take(dos_path, lock_name, timeout);
  }

  void make_durable() override { unsynced_.sync_all(); }

  void remember_directories(bool on) override { seen_.remember(on); }

  std::string full_path(std::string_view path) override { return calls_.absolute(std::string(path)); }

  std::string real_directory_of(std::string_view path) override {
    std::string full = calls_.absolute(std::string(path));
    std::size_t cut = full.rfind(calls_.separator());
    if (cut == std::string::npos) return full;
    std::string dir = full.substr(0, cut);
    // A root keeps its separator: "/", "C:\\".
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
    return paths_.find(dos_path);
  }

  std::unique_ptr<ReadableFile> open_found(const Lookup& found) {
    if (found.path.empty() || !found.status.exists) throw Failure(FailureCode::kFileNotFound);
    PathStatus named = paths_.followed(found);
    if (named.directory) throw Failure(FailureCode::kPathFileAccessError);
    return std::make_unique<ReadFile>(open_file(calls_, found.path, OpenFor::kReading), named.written);
  }

  void check_writable(const std::string& path, const PathStatus& st) {
    if (!st.exists) return;
    if (st.directory) throw Failure(FailureCode::kPathFileAccessError);
    // A read-only file stays protected, although it is replaced by moving.
    if (!calls_.may_write(path, st)) throw Failure(FailureCode::kPermissionDenied);
  }

  PlatformFiles& calls_;
  UnsyncedDirectories unsynced_;
  SeenDirectories seen_;
  TemporaryFiles temporaries_;
  PathLookup paths_;
  LockFiles locks_;
  // The lookup a resolve just made, shared by the threads of one process
  // (nodes in a test).
  std::mutex state_;
  std::optional<Lookup> just_resolved_;
  std::thread::id resolved_by_;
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
