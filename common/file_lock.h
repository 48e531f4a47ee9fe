// The lock every node takes: an exclusive lock on byte 0 of a lock file
// beside the file it guards, waited for up to a timeout, and let go only
// once what was replaced under it is on the disk.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "common/directory_sync.h"
#include "common/dos_path_lookup.h"
#include "common/file_system.h"
#include "common/platform_files.h"
#include "common/seen_directories.h"

namespace vestrel {

class LockFiles {
 public:
  LockFiles(PlatformFiles& calls, PathLookup& paths, SeenDirectories& seen, UnsyncedDirectories& unsynced)
      : calls_(calls), paths_(paths), seen_(seen), unsynced_(unsynced) {}

  // The lock file lock_name in the directory of dos_path, made when
  // missing, locked within timeout or failure 70. A failure on the way to
  // the directory names nothing (the caller names the file it locks for);
  // one of the lock file itself names it as the caller's path would.
  std::unique_ptr<FileLock> take(std::string_view dos_path, std::string_view lock_name,
                                 std::chrono::milliseconds timeout);

  // Whether take would have the lock at once: the lock file opened as it
  // is, never made, and let go at once.
  bool free(std::string_view dos_path, std::string_view lock_name);

 private:
  PlatformFiles& calls_;
  PathLookup& paths_;
  SeenDirectories& seen_;
  UnsyncedDirectories& unsynced_;
};

}  // namespace vestrel
