// The order in which directories are synced.
#include "common/directory_sync.h"

#include <algorithm>
#include <utility>

#include "common/failure.h"

namespace vestrel {

UnsyncedDirectories::~UnsyncedDirectories() {
  try {
    sync_all();
  } catch (const Failure&) {
  }
}

void UnsyncedDirectories::before_change_in(const std::string& dir) {
  std::lock_guard guard(mutex_);
  if (std::any_of(dirs_.begin(), dirs_.end(), [&](const std::string& other) { return other != dir; })) sync_held();
}

void UnsyncedDirectories::changed_in(const std::string& dir) {
  std::lock_guard guard(mutex_);
  if (std::find(dirs_.begin(), dirs_.end(), dir) == dirs_.end()) dirs_.push_back(dir);
}

void UnsyncedDirectories::sync_all() {
  std::lock_guard guard(mutex_);
  sync_held();
}

void UnsyncedDirectories::sync_held() {
  std::vector<std::string> dirs = std::move(dirs_);
  dirs_.clear();
  for (const std::string& dir : dirs) calls_.sync_directory(dir);
}

}  // namespace vestrel
