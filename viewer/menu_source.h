// Where the menu to show comes from: the node file's menu, or a file named
// on the command line; and the caller whose name and time fill it in.
#pragma once

#include <string>

#include "common/channels.h"
#include "common/file_system.h"
#include "common/text.h"
#include "viewer/view_options.h"

namespace vestrel {

// More than any menu of 100 doors; a file beyond it is not a menu.
inline constexpr std::size_t kLongestMenu = 16 * 1024 * 1024;

struct MenuSource {
  Text path;            // as the node file or the command line names it
  Text drop_file_path;  // the node's DOOR.SYS; empty for a file named outright
};

// Reads the node file when no file is named. Failures name their file.
MenuSource find_menu(Channels& channels, const ViewOptions& options);

struct MenuBytes {
  std::string bytes;
  bool cut = false;  // the file goes on past kLongestMenu
};

// The whole file, up to kLongestMenu bytes. Failures name the file.
MenuBytes read_menu_bytes(FileSystem& files, std::string_view path);

}  // namespace vestrel
