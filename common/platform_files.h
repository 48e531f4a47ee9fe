// The platform's own file calls, each a thin wrapper of one system call or
// two; every rule about files is written once above them (file_system.cc).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/file_time.h"

namespace vestrel {

// A platform call's error as the runtime tells errors apart (kNone: it did
// what was asked); which failure it is depends on what the call was for.
// kHeld: another process has the file open, and the system will not change
// it while it does.
enum class CallError {
  kNone,
  kNoFile,
  kNoPath,
  kExists,
  kHeld,
  kDenied,
  kBadName,
  kTooManyFiles,
  kDiskFull,
  kDevice,
  kOther
};
// Opening what is there, making a file, or moving bytes or names.
enum class CallUse { kOpen, kCreate, kTransfer };
FailureCode failure_for(CallError error, CallUse use);

// What is at a path, as one look at it tells. A look that failed says why
// (kNoFile or kNoPath: nothing is there).
struct PathStatus {
  CallError error = CallError::kNone;
  bool exists = false;
  bool directory = false;
  bool link = false;       // a symbolic link, looked at itself
  std::uint32_t mode = 0;  // permission bits on POSIX, attributes on Windows
  std::uint64_t device = 0;
  std::uint64_t index = 0;  // device and index name the file, where the look gives them
  std::uint64_t size = 0;   // in bytes
  FileTime written;
};

// An open file. Every call throws a Failure with the runtime's number.
class PlatformFile {
 public:
  virtual ~PlatformFile() = default;  // closes it, without a word about failures
  // Up to size bytes; 0 at the end.
  virtual std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  // Some of the bytes from offset on, as many as the system took at once:
  // their count, 0 when it took none.
  virtual std::size_t write_some_at(std::uint64_t offset, const char* bytes, std::size_t size) = 0;
  virtual std::uint64_t size() = 0;
  virtual void truncate(std::uint64_t size) = 0;
  // Everything written reaches the disk.
  virtual void sync() = 0;
  virtual void close() = 0;
  // An exclusive lock on byte 0, which every node takes: false when
  // another holds it. Closing lets it go.
  virtual bool try_lock_byte_zero() = 0;
  // The same, waiting as long as another holds it, where the system can
  // wait for that holder; false where it cannot.
  virtual bool wait_lock_byte_zero() = 0;
  // Before the close, on a system that lets go only some time after it.
  virtual void unlock_byte_zero() {}
};

enum class OpenFor {
  kReading,
  kUpdate,          // reading and writing, made when missing; others may read it meanwhile
  kUpdateExisting,  // the same, only when the file is there
  kLock,            // made when missing, open to every other node at once
  kNew,             // a file that was not there, with what a replacement keeps of like (when it exists)
};

struct Opened {
  std::unique_ptr<PlatformFile> file;
  CallError error = CallError::kNone;
};

class PlatformFiles {
 public:
  virtual ~PlatformFiles() = default;

  // Between the parts of a path.
  virtual char separator() const = 0;
  // Whether two names that differ only by case are two files.
  virtual bool names_have_case() const = 0;
  // Where the paths of a DOS drive start: with at_root its root, else its
  // current directory. Failure 76 for a drive this system does not have.
  virtual std::string drive(char letter, bool at_root) = 0;
  // A network share, \\server\share.
  virtual std::string share(std::string_view server, std::string_view share) = 0;
  // The root of the current drive, where a path that starts with a separator starts.
  virtual std::string root() = 0;

  // The link itself, or with follow what it names.
  virtual PathStatus status(const std::string& path, bool follow) = 0;
  // The names in a directory; none when it is not there.
  virtual std::optional<std::vector<std::string>> entries(const std::string& dir) = 0;
  // Whether this process may write the file the status is of.
  virtual bool may_write(const std::string& path, const PathStatus& status) = 0;
  // One name for one file however a path spells it.
  virtual std::string identity(const std::string& path, const PathStatus& status) = 0;
  // The path with every link on the way followed; "" where it leads nowhere
  // or where the rules follow no links (Windows).
  virtual std::string link_target(const std::string& path) = 0;
  // The path from the root as the system's own absolute path gives it: a
  // relative one from the current directory; "" when the system cannot say.
  virtual std::string absolute(const std::string& path) = 0;

  // The file opened as asked, or the error that kept it shut.
  virtual Opened open(const std::string& path, OpenFor how, const PathStatus& like) = 0;

  // Some other process's hold on the target is kHeld; a file that is not
  // there to remove is kNoFile.
  virtual CallError move_over(const std::string& from, const std::string& to) = 0;
  virtual CallError remove(const std::string& path) = 0;
  // The names of the directory reach the disk.
  virtual void sync_directory(const std::string& dir) = 0;

  // The time a file written now would carry.
  virtual FileTime now() = 0;

  virtual std::uint64_t process_id() = 0;
  virtual bool process_ended(std::uint64_t id) = 0;
  // Marks this system's process numbers in temporary names, so that a node
  // of the other system on one share never takes one for its own.
  virtual std::string_view process_mark() const = 0;
};

PlatformFiles& system_platform_files();

}  // namespace vestrel
