// DOS paths on POSIX: drive letters from VESTREL_DRIVE_X, both separators,
// names matched without regard to case; replacement through a temporary
// file renamed over the old one, each directory synced once after its last
// rename of a run; the lock is a byte-range lock on byte 0, which Windows
// nodes (LockFileEx) and network file systems honour too.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/failure.h"
#include "common/file_system.h"

namespace vestrel {

namespace {

constexpr std::size_t kAppendScan = 128;  // a Ctrl-Z this near the end is overwritten
constexpr char kCtrlZ = 26;

enum class Use { kOpen, kTransfer };

FailureCode failure_for(int err, Use use) {
  switch (err) {
    case ENOENT: return use == Use::kOpen ? FailureCode::kFileNotFound : FailureCode::kDeviceIoError;
    case ENOTDIR:
    case ELOOP: return FailureCode::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return FailureCode::kPermissionDenied;
    case EISDIR:
    case ENAMETOOLONG: return FailureCode::kPathFileAccessError;
    case EMFILE:
    case ENFILE: return FailureCode::kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FailureCode::kDiskFull;
    case EIO: return FailureCode::kDeviceIoError;
    default: return use == Use::kOpen ? FailureCode::kPathFileAccessError : FailureCode::kDeviceIoError;
  }
}

[[noreturn]] void fail(int err, Use use) { throw Failure(failure_for(err, use)); }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The entry of dir spelled like name but for case, or "" when there is none.
std::string match_ignoring_case(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::vector<std::string> matches;
  while (dirent* entry = readdir(d)) {
    if (equal_ignoring_case(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  closedir(d);
  if (matches.empty()) return {};
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

std::string join_path(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every link and "." or ".." resolved, or "" when it does not exist.
std::string real_path(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string result = real;
  std::free(real);
  return result;
}

// What the last part of a path was found to be, by lstat.
struct LastPart {
  bool exists = false;
  struct stat info {};
};

std::string resolve_dos_path(std::string_view dos_path, LastPart& last_part) {
  last_part = {};
  if (dos_path.empty()) return {};
  std::string root;
  std::string_view rest = dos_path;
  if (dos_path.size() >= 2 && dos_path[1] == ':' &&
      ((dos_path[0] >= 'A' && dos_path[0] <= 'Z') || (dos_path[0] >= 'a' && dos_path[0] <= 'z'))) {
    char letter = static_cast<char>(dos_path[0] & ~0x20);
    std::string variable = std::string("VESTREL_DRIVE_") + letter;
    const char* drive = std::getenv(variable.c_str());
    if (!drive || !*drive) throw Failure(FailureCode::kPathNotFound);
    root = drive;
    rest = dos_path.substr(2);
  } else if (dos_path[0] == '\\' || dos_path[0] == '/') {
    root = "/";
  } else {
    root = ".";
  }

  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || rest[i] == '\\' || rest[i] == '/') {
      if (i > start) parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }

  std::string path = root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string written = join_path(path, parts[i]);
    struct stat st {};
    // The usual case, a name spelled as it is on the disk, costs one call and no directory scan.
    if (!last && stat(written.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      path = written;
      continue;
    }
    if (last && lstat(written.c_str(), &st) == 0) {
      last_part = {true, st};
      path = written;
      break;
    }
    if (parts[i] == "." || parts[i] == ".." || exists(written)) {
      path = written;
    } else if (std::string match = match_ignoring_case(path, parts[i]); !match.empty()) {
      path = join_path(path, match);
      if (last) last_part.exists = lstat(path.c_str(), &last_part.info) == 0;
    } else if (last) {
      path = written;  // a file to be created, or one that is not there
    } else {
      throw Failure(FailureCode::kPathNotFound);
    }
    if (!last) {
      if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw Failure(FailureCode::kPathNotFound);
    }
  }
  return path;
}

void write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, bytes, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      fail(errno, Use::kTransfer);
    }
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
}

class PosixReadableFile : public ReadableFile {
 public:
  explicit PosixReadableFile(int fd) : fd_(fd) {}
  ~PosixReadableFile() override { ::close(fd_); }
  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) fail(errno, Use::kTransfer);
    }
  }

 private:
  int fd_;
};

// The temporary file of a replacement: ".NAME.PID.XXXXXX" beside NAME.
std::string temporary_prefix(const std::string& target) {
  return "." + base_name(target) + ".";
}

// The name NAME a temporary file ".NAME.PID.XXXXXX" stands in for, when
// the process PID that made it has died; "" for any other entry.
std::string dead_temporary_of(std::string_view entry) {
  std::size_t last_dot = entry.rfind('.');
  if (entry.size() < 2 || entry[0] != '.' || last_dot == std::string_view::npos || last_dot == 0 ||
      entry.size() - last_dot != 7) {
    return {};
  }
  std::size_t pid_dot = entry.rfind('.', last_dot - 1);
  if (pid_dot == std::string_view::npos || pid_dot < 2 || last_dot - pid_dot < 2) return {};
  std::string pid_text(entry.substr(pid_dot + 1, last_dot - pid_dot - 1));
  if (pid_text.find_first_not_of("0123456789") != std::string::npos || pid_text.size() > 10) return {};
  long pid = std::strtol(pid_text.c_str(), nullptr, 10);
  if (pid <= 0 || pid > INT_MAX) return {};
  if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return {};
  return std::string(entry.substr(1, pid_dot - 1));
}

// Temporary files of dead processes in a directory, each with the name it stood in for.
std::vector<std::pair<std::string, std::string>> dead_temporaries_in(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> dead;
  DIR* d = opendir(dir.c_str());
  if (!d) return dead;
  while (dirent* entry = readdir(d)) {
    if (std::string name = dead_temporary_of(entry->d_name); !name.empty()) dead.emplace_back(entry->d_name, name);
  }
  closedir(d);
  return dead;
}

// Directories whose renames are not yet durable, in the order of the renames.
class UnsyncedDirectories {
 public:
  ~UnsyncedDirectories() { sync_all(); }

  // A directory's renames reach the disk before any rename in another:
  // files in different directories become durable in the order they were committed.
  void before_rename_in(const std::string& dir) {
    for (const std::string& other : dirs_) {
      if (other != dir) {
        sync_all();
        return;
      }
    }
  }
  void renamed_in(const std::string& dir) {
    if (std::find(dirs_.begin(), dirs_.end(), dir) == dirs_.end()) dirs_.push_back(dir);
  }
  void sync_all() {
    for (const std::string& dir : dirs_) {
      int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) {
        fsync(fd);
        ::close(fd);
      }
    }
    dirs_.clear();
  }

 private:
  std::vector<std::string> dirs_;
};

class PosixReplacement : public WritableFile {
 public:
  PosixReplacement(std::string target, mode_t mode, UnsyncedDirectories& unsynced)
      : target_(std::move(target)), unsynced_(unsynced) {
    std::string pattern = join_path(directory_of(target_), temporary_prefix(target_)) +
                          std::to_string(getpid()) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) fail(errno == ENOENT ? ENOTDIR : errno, Use::kOpen);
    temporary_ = name.data();
    fchmod(fd_, mode);
  }
  ~PosixReplacement() override { abandon(); }

  void write(const char* bytes, std::size_t size) override { write_all(fd_, bytes, size); }

  void commit() override {
    if (fd_ < 0) return;
    if (fsync(fd_) != 0) fail(errno, Use::kTransfer);
    if (::close(fd_) != 0) {
      fd_ = -1;
      fail(errno, Use::kTransfer);
    }
    fd_ = -1;
    std::string dir = directory_of(target_);
    unsynced_.before_rename_in(dir);
    if (rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno, Use::kTransfer);
    temporary_.clear();
    unsynced_.renamed_in(dir);
  }

  void abandon() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
  }

 private:
  std::string target_;
  UnsyncedDirectories& unsynced_;
  std::string temporary_;
  int fd_ = -1;
};

class PosixAppender : public WritableFile {
 public:
  PosixAppender(int fd, off_t start, off_t size) : fd_(fd), start_(start), size_(size) {}
  ~PosixAppender() override { abandon(); }

  void write(const char* bytes, std::size_t size) override {
    if (!positioned_) {
      if (start_ < size_ && ftruncate(fd_, start_) != 0) fail(errno, Use::kTransfer);
      if (lseek(fd_, start_, SEEK_SET) < 0) fail(errno, Use::kTransfer);
      positioned_ = true;
    }
    write_all(fd_, bytes, size);
  }

  void commit() override {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (positioned_ && fsync(fd) != 0) {
      int err = errno;
      ::close(fd);
      fail(err, Use::kTransfer);
    }
    if (::close(fd) != 0) fail(errno, Use::kTransfer);
  }

  void abandon() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  off_t start_;
  off_t size_;
  bool positioned_ = false;
};

// Open-file-description locks: a second open of the same file in this
// process (which closes it again) does not drop them, as it would a
// process-associated fcntl lock.
bool lock_byte_zero(int fd, short type) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = 0;
  region.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &region) == 0;
}

class PosixLock : public FileLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override {
    lock_byte_zero(fd_, F_UNLCK);
    ::close(fd_);
  }

 private:
  int fd_;
};

class PosixFileSystem : public FileSystem {
 public:
  // One name for one file however the path spells it: the device and inode
  // of a file that exists; for one still to be made, those of its directory
  // and the name in lower case, since DOS names have no case.
  std::string resolve(std::string_view dos_path) override {
    just_resolved_.reset();
    Lookup found{std::string(dos_path), {}, {}};
    found.path = resolve_dos_path(dos_path, found.last_part);
    if (found.path.empty()) return {};
    std::string name = identity(found);
    just_resolved_ = std::move(found);
    return name;
  }

  std::unique_ptr<ReadableFile> open_read(std::string_view dos_path) override {
    std::string path = look_up(dos_path).path;
    if (path.empty()) throw Failure(FailureCode::kFileNotFound);
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(errno, Use::kOpen);
    // A run killed while it replaced this file left its temporary file
    // beside it; a later run that only reads the file clears it too.
    remove_dead_temporaries(path);
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      throw Failure(FailureCode::kPathFileAccessError);
    }
    return std::make_unique<PosixReadableFile>(fd);
  }

  std::unique_ptr<WritableFile> open_replace(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    std::string path = found.path;
    if (path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    struct stat st = found.last_part.info;
    bool exists = found.last_part.exists;
    bool link = exists && S_ISLNK(st.st_mode);
    if (link) exists = stat(path.c_str(), &st) == 0;
    if (exists) check_writable(path, st);
    if (link) {
      // Replace the file the link names, not the link.
      if (std::string real = real_path(path); !real.empty()) path = real;
    }
    remove_dead_temporaries(path);
    // The new file keeps the old one's permission bits, or gets the usual ones.
    mode_t mode;
    if (exists) {
      mode = st.st_mode & 07777;
    } else {
      mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    return std::make_unique<PosixReplacement>(path, mode, unsynced_);
  }

  std::unique_ptr<WritableFile> open_append(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    std::string path = found.path;
    if (path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    if (struct stat st {}; stat(path.c_str(), &st) == 0) check_writable(path, st);
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(errno == ENOENT ? ENOTDIR : errno, Use::kOpen);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      int err = errno;
      ::close(fd);
      fail(err, Use::kOpen);
    }
    off_t size = st.st_size;
    off_t start = size;
    std::size_t tail = static_cast<std::size_t>(std::min<off_t>(size, kAppendScan));
    std::string last(tail, '\0');
    if (tail > 0 && pread(fd, last.data(), tail, size - static_cast<off_t>(tail)) == static_cast<ssize_t>(tail)) {
      std::size_t z = last.find(kCtrlZ);
      if (z != std::string::npos) start = size - static_cast<off_t>(tail) + static_cast<off_t>(z);
    }
    return std::make_unique<PosixAppender>(fd, start, size);
  }

  void remove(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    if (found.path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    if (!found.last_part.exists) return;
    struct stat st = found.last_part.info;
    if (S_ISLNK(st.st_mode) && stat(found.path.c_str(), &st) != 0) st = found.last_part.info;
    check_writable(found.path, st);
    std::string dir = directory_of(found.path);
    unsynced_.before_rename_in(dir);
    if (unlink(found.path.c_str()) != 0 && errno != ENOENT) fail(errno, Use::kOpen);
    unsynced_.renamed_in(dir);
  }

  std::optional<FileTime> modified_at(std::string_view dos_path) override {
    Lookup found = look_up(dos_path);
    if (!found.last_part.exists) return std::nullopt;
    struct stat st {};
    if (stat(found.path.c_str(), &st) != 0) return std::nullopt;  // a link to nothing
    if (S_ISDIR(st.st_mode)) throw Failure(FailureCode::kPathFileAccessError);
    return FileTime(std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec));
  }

  std::unique_ptr<FileLock> lock_beside(std::string_view dos_path, std::string_view lock_name,
                                        std::chrono::milliseconds timeout) override {
    std::string target = look_up(dos_path).path;
    std::string dir = target.empty() ? "." : directory_of(target);
    std::string path = join_path(dir, lock_name);
    if (struct stat st {}; lstat(path.c_str(), &st) != 0) {
      if (std::string match = match_ignoring_case(dir, lock_name); !match.empty()) path = join_path(dir, match);
    }
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      Failure failure(failure_for(errno == ENOENT ? ENOTDIR : errno, Use::kOpen));
      throw failure.in_file(path);
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!lock_byte_zero(fd, F_WRLCK)) {
      bool held_elsewhere = errno == EAGAIN || errno == EACCES || errno == EINTR;
      if (!held_elsewhere || std::chrono::steady_clock::now() >= deadline) {
        ::close(fd);
        throw Failure(FailureCode::kPermissionDenied, path);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::make_unique<PosixLock>(fd);
  }

  void make_durable() override { unsynced_.sync_all(); }

 private:
  struct Lookup {
    std::string dos_path;
    std::string path;
    LastPart last_part;
  };

  // The path resolved just before, as a channel resolves it and then opens
  // it, or else resolved now.
  Lookup look_up(std::string_view dos_path) {
    std::optional<Lookup> resolved = std::move(just_resolved_);
    just_resolved_.reset();
    if (resolved && resolved->dos_path == dos_path) return std::move(*resolved);
    Lookup found{std::string(dos_path), {}, {}};
    found.path = resolve_dos_path(dos_path, found.last_part);
    return found;
  }

  static std::string identity(const Lookup& found) {
    struct stat st = found.last_part.info;
    if (found.last_part.exists && (!S_ISLNK(st.st_mode) || stat(found.path.c_str(), &st) == 0)) {
      return "#" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    }
    std::string dir = directory_of(found.path);
    std::string name = base_name(found.path);
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (stat(dir.c_str(), &st) == 0) return "#" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" + name;
    return join_path(dir, name);
  }

  static void check_writable(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) throw Failure(FailureCode::kPathFileAccessError);
    // A read-only file stays protected, although it is replaced by renaming.
    if (access(path.c_str(), W_OK) != 0) throw Failure(FailureCode::kPermissionDenied);
  }

  // Clears the temporary files of dead processes that stood in for the
  // file. Each directory named from the root is searched once: what a dead
  // process left there is remembered for every file of the directory.
  void remove_dead_temporaries(const std::string& target) {
    std::string dir = directory_of(target);
    std::string name = base_name(target);
    std::vector<std::pair<std::string, std::string>> unremembered;
    auto* dead = &unremembered;
    if (dir.starts_with('/')) {
      auto [remembered, fresh] = dead_temporaries_.try_emplace(dir);
      dead = &remembered->second;
      if (fresh) *dead = dead_temporaries_in(dir);
    } else {
      unremembered = dead_temporaries_in(dir);
    }
    for (auto it = dead->begin(); it != dead->end();) {
      if (it->second == name) {
        unlink(join_path(dir, it->first).c_str());
        it = dead->erase(it);
      } else {
        ++it;
      }
    }
  }

  std::optional<Lookup> just_resolved_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> dead_temporaries_;
  UnsyncedDirectories unsynced_;
};

}  // namespace

FileSystem& system_file_system() {
  static PosixFileSystem instance;
  return instance;
}

}  // namespace vestrel
