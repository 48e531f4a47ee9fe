// When the names in directories reach the disk: after a directory's last
// change of a run, before any name changes in another, and before the lock
// goes, so that files become durable in the order they were replaced.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "common/platform_files.h"

namespace vestrel {

// Directories whose names are not yet durable, in the order they changed.
// Threads of one process (nodes in a test) may share it.
class UnsyncedDirectories {
 public:
  explicit UnsyncedDirectories(PlatformFiles& calls) : calls_(calls) {}
  ~UnsyncedDirectories();
  UnsyncedDirectories(const UnsyncedDirectories&) = delete;
  UnsyncedDirectories& operator=(const UnsyncedDirectories&) = delete;

  // A directory's names reach the disk before any name changes in another:
  // files in different directories become durable in the order they changed.
  void before_change_in(const std::string& dir);
  void changed_in(const std::string& dir);
  void sync_all();

 private:
  void sync_held();

  PlatformFiles& calls_;
  std::mutex mutex_;
  std::vector<std::string> dirs_;
};

}  // namespace vestrel
