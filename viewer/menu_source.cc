// Finding and reading the menu file.
#include "viewer/menu_source.h"

#include "common/failure.h"
#include "common/node_config.h"

namespace vestrel {

MenuSource find_menu(Channels& channels, const ViewOptions& options) {
  if (options.file) return MenuSource{*options.file, {}};
  NodeConfig config = read_node_config(channels, node_config_name(options.node));
  Text path = options.menu == MenuKind::kRip ? config.rip_menu_path : config.text_menu_path;
  return MenuSource{path, config.drop_file_path};
}

MenuBytes read_menu_bytes(FileSystem& files, std::string_view path) {
  MenuBytes menu;
  try {
    // Not read_whole_file: a file with no end, a device say, must not fill memory.
    std::unique_ptr<ReadableFile> file = files.open_read(path);
    char block[64 * 1024];
    for (;;) {
      std::size_t got = file->read(block, sizeof block);
      if (got == 0) break;
      std::size_t room = kLongestMenu - menu.bytes.size();
      if (got > room) {
        menu.bytes.append(block, room);
        menu.cut = true;
        break;
      }
      menu.bytes.append(block, got);
    }
  } catch (Failure& failure) {
    failure.in_file(path);
    throw;
  }
  return menu;
}

}  // namespace vestrel
