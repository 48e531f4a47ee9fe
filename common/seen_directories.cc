// A run's memory of directories, kept per thread and told of every change.
#include "common/seen_directories.h"

#include <algorithm>

#include "common/file_calls.h"

namespace vestrel {

void SeenDirectories::remember(bool on) {
  std::lock_guard guard(mutex_);
  if (on) {
    seen_[std::this_thread::get_id()];
  } else {
    seen_.erase(std::this_thread::get_id());
  }
}

std::optional<std::vector<std::string>> SeenDirectories::entries(const std::string& dir) {
  {
    std::lock_guard guard(mutex_);
    if (Seen* seen = mine(); seen && seen->entries.contains(dir)) return seen->entries[dir];
  }
  std::optional<std::vector<std::string>> names = calls_.entries(dir);
  std::lock_guard guard(mutex_);
  if (Seen* seen = mine(); seen && names) seen->entries[dir] = *names;
  return names;
}

PathStatus SeenDirectories::directory(const std::string& path) {
  {
    std::lock_guard guard(mutex_);
    if (Seen* seen = mine(); seen && seen->directories.contains(path)) return seen->directories[path];
  }
  PathStatus status = look_at(calls_, path, true);
  std::lock_guard guard(mutex_);
  if (Seen* seen = mine(); seen && status.directory) seen->directories[path] = status;
  return status;
}

void SeenDirectories::made(const std::string& dir, std::string_view name) {
  std::lock_guard guard(mutex_);
  for (auto& [thread, seen] : seen_) {
    auto it = seen.entries.find(dir);
    if (it != seen.entries.end() && std::find(it->second.begin(), it->second.end(), name) == it->second.end()) {
      it->second.emplace_back(name);
    }
  }
}

void SeenDirectories::gone(const std::string& dir, std::string_view name) {
  std::lock_guard guard(mutex_);
  for (auto& [thread, seen] : seen_) {
    if (auto it = seen.entries.find(dir); it != seen.entries.end()) std::erase(it->second, name);
  }
}

SeenDirectories::Seen* SeenDirectories::mine() {
  auto it = seen_.find(std::this_thread::get_id());
  return it == seen_.end() ? nullptr : &it->second;
}

}  // namespace vestrel
