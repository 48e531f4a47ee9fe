// What a run remembers of the directories it has seen, so that it lists
// each and looks at the directories on its paths once.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/platform_files.h"

namespace vestrel {

// What the runs on each thread remember of directories while they
// remember: the names in each and the status of each. Nothing but the runs
// changes those directories meanwhile, and what one changes is noted here
// for all of them. A thread that does not remember looks every time.
class SeenDirectories {
 public:
  explicit SeenDirectories(PlatformFiles& calls) : calls_(calls) {}

  void remember(bool on);

  std::optional<std::vector<std::string>> entries(const std::string& dir);
  // Of a directory, the link followed; what is not one is looked at anew.
  PathStatus directory(const std::string& path);

  void made(const std::string& dir, std::string_view name);
  void gone(const std::string& dir, std::string_view name);

 private:
  struct Seen {
    std::map<std::string, std::vector<std::string>> entries;
    std::map<std::string, PathStatus> directories;
  };
  Seen* mine();

  PlatformFiles& calls_;
  std::mutex mutex_;
  std::map<std::thread::id, Seen> seen_;
};

}  // namespace vestrel
