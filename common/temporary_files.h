// The temporary files a replacement writes beside its target: how they are
// named, and how those a dead run left are found and cleared.
#pragma once

#include <map>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/platform_files.h"
#include "common/seen_directories.h"

namespace vestrel {

class TemporaryFiles {
 public:
  TemporaryFiles(PlatformFiles& calls, SeenDirectories& seen);

  // A new name for a temporary file standing in for name:
  // ".NAME.<mark>PID.XXXXXX", six letters chosen afresh each time.
  std::string name_for(std::string_view name);

  // Clears the temporary files of dead processes that stood in for name in
  // dir. A directory named from the root is searched once: what a dead
  // process left there is remembered for every file of the directory.
  void remove_dead(const std::string& dir, std::string_view name, bool relative);

 private:
  std::string dead_temporary_of(std::string_view entry);

  PlatformFiles& calls_;
  SeenDirectories& seen_;
  std::string process_;  // this process's number, as temporary names carry it
  // Shared by the threads of one process (nodes in a test).
  std::mutex mutex_;
  std::minstd_rand random_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> dead_;
};

}  // namespace vestrel
