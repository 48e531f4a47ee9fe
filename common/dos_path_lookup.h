// A DOS path found on this system: its start made a drive, a share or the
// current directory, then a part at a time, each matched without regard to
// case where this system's names have case.
#pragma once

#include <string>
#include <string_view>

#include "common/platform_files.h"
#include "common/seen_directories.h"

namespace vestrel {

bool equal_ignoring_case(std::string_view a, std::string_view b);
std::string lower_case(std::string text);
inline bool is_separator(char c) { return c == '\\' || c == '/'; }

// The DOS path of a file named name in the directory of dos_path, as the
// node file would write it: what a report names.
std::string dos_beside(std::string_view dos_path, std::string_view name);

// What a DOS path was found to be on this system.
struct Lookup {
  std::string dos_path;
  std::string path;  // "" for an empty DOS path
  std::string dir;   // the directory the last part lies in
  std::string name;  // the last part as it is on the disk, or as written
  bool relative = false;
  PathStatus status;  // of the last part, a link looked at itself
};

class PathLookup {
 public:
  PathLookup(PlatformFiles& calls, SeenDirectories& seen) : calls_(calls), seen_(seen) {}

  // The whole path, the last part looked at.
  Lookup find(std::string_view dos_path);

  // The directory a DOS path's last part lies in, every directory on the way
  // looked at as DOS does: one that is not there is "Path not found", ".."
  // included. name holds the last part as written.
  Lookup directory(std::string_view dos_path);

  // The last part name in the directory of found: as written when it is
  // there so, else in another case where the names have case, else as
  // written, a file still to be made.
  Lookup find_in(Lookup found, std::string_view name);

  // What the last part is, a link followed.
  PathStatus followed(const Lookup& found);

  // One name for one file however the path spells it: the file's own where
  // it exists; for one still to be made, its directory's and the name in
  // lower case, since DOS names have no case.
  std::string identity(const Lookup& found);

 private:
  std::string root_of(std::string_view& path);
  std::string subdirectory(const std::string& dir, std::string_view part);
  std::string match_ignoring_case(const std::string& dir, std::string_view name);

  PlatformFiles& calls_;
  SeenDirectories& seen_;
};

}  // namespace vestrel
