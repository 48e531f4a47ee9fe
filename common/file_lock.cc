// Taking the lock, trying it, and letting it go after the directories' sync.
#include "common/file_lock.h"

#include <utility>

#include "common/failure.h"
#include "common/file_calls.h"
#include "common/lock_wait.h"

namespace vestrel {

namespace {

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

}  // namespace

std::unique_ptr<FileLock> LockFiles::take(std::string_view dos_path, std::string_view lock_name,
                                          std::chrono::milliseconds timeout) {
  std::string lock_dos_path = dos_beside(dos_path, lock_name);
  Lookup dir = paths_.directory(dos_path);
  try {
    Lookup found = paths_.find_in(std::move(dir), lock_name);
    if (found.status.exists && paths_.followed(found).directory) throw Failure(FailureCode::kPathFileAccessError);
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

bool LockFiles::free(std::string_view dos_path, std::string_view lock_name) {
  std::string lock_dos_path = dos_beside(dos_path, lock_name);
  Lookup dir = paths_.directory(dos_path);
  try {
    Lookup found = paths_.find_in(std::move(dir), lock_name);
    PathStatus named = paths_.followed(found);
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

}  // namespace vestrel
