// Finding and reading the menu file.
#include "viewer/menu_source.h"

#include <utility>

#include "common/node_config.h"
#include "common/whole_file.h"

namespace vestrel {

MenuSource find_menu(Channels& channels, const ViewOptions& options) {
  if (options.file) return MenuSource{*options.file, {}};
  NodeConfig config = read_node_config(channels, node_config_name(options.node));
  Text path = options.menu == MenuKind::kRip ? config.rip_menu_path : config.text_menu_path;
  return MenuSource{path, config.drop_file_path};
}

MenuBytes read_menu_bytes(FileSystem& files, std::string_view path) {
  FileStart start = read_file_start(files, path, kLongestMenu);
  return MenuBytes{std::move(start.bytes), start.cut};
}

}  // namespace vestrel
