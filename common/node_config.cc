// Reading the node configuration file.
#include "common/node_config.h"

#include "common/ansi_pages.h"
#include "common/failure.h"
#include "common/number_text.h"

namespace vestrel {

namespace {

struct Setting {
  std::string_view key;  // upper case
  Text NodeConfig::*value;
};

constexpr Setting kSettings[] = {
    {"ANSI", &NodeConfig::ansi_menu_path},
};

Text trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return Text(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A later setting of the same key wins, as a sysop adding a line below expects.
void apply_setting(NodeConfig& config, std::string_view field) {
  std::size_t equals = field.find('=');
  if (equals == std::string_view::npos) return;
  Text key = upper_case(trimmed(field.substr(0, equals)));
  for (const Setting& setting : kSettings) {
    if (key == setting.key) config.*setting.value = trimmed(field.substr(equals + 1));
  }
}

// Blanks alone after the last value are the end of the data, as they were
// before settings were read.
bool read_setting(Channels& channels, Real channel, Text& field) {
  try {
    field = channels.read_text_field(channel);
    return true;
  } catch (const Failure& failure) {
    if (failure.code() != FailureCode::kInputPastEnd) throw;
    return false;
  }
}

}  // namespace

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
  for (Text field; !channels.at_end(channel) && read_setting(channels, channel, field);) apply_setting(config, field);
  channels.close(channel);
  if (!config.ansi_menu_path.empty()) check_ansi_page_names(config.ansi_menu_path);
  return config;
}

}  // namespace vestrel
