// The file calls on POSIX: drive letters from VESTREL_DRIVE_X, names with
// case, and the lock a byte-range lock on byte 0, which Windows nodes
// (LockFileEx) and network file systems honour too.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "common/failure.h"
#include "common/platform_files.h"

namespace vestrel {

namespace {

CallError error_of(int err) {
  switch (err) {
    case ENOENT: return CallError::kNoFile;
    case EEXIST: return CallError::kExists;
    case ENOTDIR:
    case ELOOP: return CallError::kNoPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return CallError::kDenied;
    case EISDIR:
    case ENAMETOOLONG: return CallError::kBadName;
    case EMFILE:
    case ENFILE: return CallError::kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return CallError::kDiskFull;
    case EIO: return CallError::kDevice;
    default: return CallError::kOther;
  }
}

[[noreturn]] void fail(CallUse use) { throw Failure(failure_for(error_of(errno), use)); }

// The call again while a signal cut it short.
template <typename Call>
auto again(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

bool held_elsewhere(int err) { return err == EAGAIN || err == EACCES; }

int flags_of(OpenFor how) {
  switch (how) {
    case OpenFor::kReading: return O_RDONLY;
    case OpenFor::kUpdateExisting: return O_RDWR;
    case OpenFor::kUpdate:
    case OpenFor::kLock: return O_RDWR | O_CREAT;
    case OpenFor::kNew: break;
  }
  return O_RDWR | O_CREAT | O_EXCL;
}

class PosixFile : public PlatformFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t size) override {
    ssize_t got = again([&] { return pread(fd_, buffer, size, static_cast<off_t>(offset)); });
    if (got < 0) fail(CallUse::kTransfer);
    return static_cast<std::size_t>(got);
  }
  std::size_t write_some_at(std::uint64_t offset, const char* bytes, std::size_t size) override {
    ssize_t done = again([&] { return pwrite(fd_, bytes, size, static_cast<off_t>(offset)); });
    if (done < 0) fail(CallUse::kTransfer);
    return static_cast<std::size_t>(done);
  }
  std::uint64_t size() override {
    struct stat st {};
    if (fstat(fd_, &st) != 0) fail(CallUse::kTransfer);
    return static_cast<std::uint64_t>(st.st_size);
  }
  void truncate(std::uint64_t size) override {
    if (again([&] { return ftruncate(fd_, static_cast<off_t>(size)); }) != 0) fail(CallUse::kTransfer);
  }
  void sync() override {
    if (again([&] { return fsync(fd_); }) != 0) fail(CallUse::kTransfer);
  }
  void close() override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail(CallUse::kTransfer);
  }
  // Open-file-description locks: a second open of the same file in this
  // process (which closes it again) does not drop them, as it would a
  // process-associated fcntl lock.
  bool try_lock_byte_zero() override { return lock(F_OFD_SETLK); }
  bool wait_lock_byte_zero() override { return lock(F_OFD_SETLKW); }

 private:
  bool lock(int command) {
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_len = 1;
    if (again([&] { return fcntl(fd_, command, &region); }) == 0) return true;
    if (!held_elsewhere(errno)) fail(CallUse::kOpen);
    return false;
  }

  int fd_;
};

class PosixFiles : public PlatformFiles {
 public:
  char separator() const override { return '/'; }
  bool names_have_case() const override { return true; }

  // A drive is the directory VESTREL_DRIVE_X names; it has no current directory but its root.
  std::string drive(char letter, bool) override {
    const char* root = std::getenv((std::string("VESTREL_DRIVE_") + letter).c_str());
    if (!root || !*root) throw Failure(FailureCode::kPathNotFound);
    return root;
  }
  std::string share(std::string_view server, std::string_view share) override {
    return "/" + std::string(server) + "/" + std::string(share);
  }
  std::string root() override { return "/"; }

  PathStatus status(const std::string& path, bool follow) override {
    struct stat st {};
    PathStatus found;
    if ((follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) {
      found.error = error_of(errno);
      return found;
    }
    found.exists = true;
    found.directory = S_ISDIR(st.st_mode);
    found.link = S_ISLNK(st.st_mode);
    found.mode = st.st_mode & 07777;
    found.device = st.st_dev;
    found.index = st.st_ino;
    found.size = static_cast<std::uint64_t>(st.st_size);
    found.written = FileTime(std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec));
    return found;
  }
  bool may_write(const std::string& path, const PathStatus&) override { return access(path.c_str(), W_OK) == 0; }

  // Read straight from the descriptor: opendir would look at it once more.
  // A page of buffer: each page of stack a call reaches is a page fault.
  // A listing is a lookup, not a reading: the directory's access time stays
  // as it was where the owner may ask it, since on a disk a time written is
  // one more inode for the journal to sync with the run's files.
  std::optional<std::vector<std::string>> entries(const std::string& dir) override {
    auto open_listing = [&](int more) { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | more); };
    int fd = again([&] { return open_listing(O_NOATIME); });
    if (fd < 0 && errno == EPERM) fd = again([&] { return open_listing(0); });
    if (fd < 0) return std::nullopt;
    std::vector<std::string> names;
    alignas(dirent64) char buffer[4096];
    for (ssize_t got; (got = getdents64(fd, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got; at += reinterpret_cast<dirent64*>(buffer + at)->d_reclen) {
        names.emplace_back(reinterpret_cast<dirent64*>(buffer + at)->d_name);
      }
    }
    ::close(fd);
    return names;
  }

  std::string identity(const std::string&, const PathStatus& status) override {
    return "#" + std::to_string(status.device) + ":" + std::to_string(status.index);
  }

  std::string link_target(const std::string& path) override {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string result = real;
    std::free(real);
    return result;
  }
  std::string absolute(const std::string& path) override {
    if (path.empty()) return {};
    if (path[0] == '/') return path;
    char* current = getcwd(nullptr, 0);
    if (!current) return {};
    std::string result = current;
    std::free(current);
    if (result.back() != '/') result += '/';
    return result + path;
  }

  Opened open(const std::string& path, OpenFor how, const PathStatus& like) override {
    int fd = again([&] { return ::open(path.c_str(), flags_of(how) | O_CLOEXEC, 0666); });
    if (fd < 0) return {nullptr, error_of(errno)};
    if (how == OpenFor::kNew && like.exists) fchmod(fd, static_cast<mode_t>(like.mode));
    return {std::make_unique<PosixFile>(fd)};
  }

  // Nothing holds a file against a rename or an unlink here.
  CallError move_over(const std::string& from, const std::string& to) override {
    return rename(from.c_str(), to.c_str()) == 0 ? CallError::kNone : error_of(errno);
  }
  CallError remove(const std::string& path) override {
    return unlink(path.c_str()) == 0 ? CallError::kNone : error_of(errno);
  }
  void sync_directory(const std::string& dir) override {
    int fd = again([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
  }

  FileTime now() override {
    timespec at{};
    clock_gettime(CLOCK_REALTIME, &at);
    return FileTime(std::chrono::seconds(at.tv_sec) + std::chrono::nanoseconds(at.tv_nsec));
  }

  std::uint64_t process_id() override { return static_cast<std::uint64_t>(getpid()); }
  bool process_ended(std::uint64_t id) override { return kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH; }
  std::string_view process_mark() const override { return ""; }
};

}  // namespace

std::string drive_advice(char letter) {
  std::string drive(1, letter);
  return "set VESTREL_DRIVE_" + drive + " to the directory that drive " + drive + ": stands for";
}

PlatformFiles& system_platform_files() {
  static PosixFiles instance;
  return instance;
}

}  // namespace vestrel
