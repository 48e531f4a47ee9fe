// Reading the node configuration file.
#include "common/node_config.h"

#include "common/number_text.h"

namespace vestrel {

Text node_config_name(Real node) {
  Text digits = left_trim(number_to_text(node));
  while (digits.size() < 3) digits = "0" + digits;
  return "vlcfg." + digits;
}

NodeConfig read_node_config(Channels& channels, std::string_view name) {
  NodeConfig config;
  Real channel = channels.lowest_free();
  channels.open(name, OpenMode::kReading, channel);
  config.work_directory = channels.read_text_field(channel);
  config.drop_file_path = channels.read_text_field(channel);
  config.rip_menu_path = channels.read_text_field(channel);
  config.text_menu_path = channels.read_text_field(channel);
  if (!channels.at_end(channel)) config.clear_screen = upper_case(channels.read_text_field(channel));
  channels.close(channel);
  return config;
}

}  // namespace vestrel
