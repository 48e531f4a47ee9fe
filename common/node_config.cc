// Reading the node configuration file.
#include "common/node_config.h"

#include "common/ansi_pages.h"
#include "common/failure.h"
#include "common/field_reader.h"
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
bool read_setting(TextSource& source, Text& field) {
  try {
    field = read_text_field(source);
    return true;
  } catch (const Failure& failure) {
    if (failure.code() != FailureCode::kInputPastEnd) throw;
    return false;
  }
}

// NUL bytes are no data.
bool at_end(std::string_view data, const TextSource& source) {
  return data.find_first_not_of('\0', source.position()) == std::string_view::npos;
}

// A file whose lines end in LF alone, as an editor on Linux writes it, has
// each LF alone read as CR LF.
Text with_cr_lf_line_ends(std::string_view data) {
  if (!first_line_ends_in_lf(data)) return Text(data);
  Text lines;
  lines.reserve(data.size() + data.size() / 8);
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')) lines += '\r';
    lines += data[i];
  }
  return lines;
}

}  // namespace

Text node_config_name(Real node) {
  Text digits = left_trim(number_to_text(node));
  while (digits.size() < 3) digits = "0" + digits;
  return "vlcfg." + digits;
}

NodeConfig read_node_config(Channels& channels, std::string_view name) {
  Real channel = channels.lowest_free();
  channels.open(name, OpenMode::kReading, channel);
  Text data = with_cr_lf_line_ends(channels.read_data(channel));
  channels.close(channel);
  NodeConfig config;
  TextSource source(data);
  try {
    config.work_directory = read_text_field(source);
    config.drop_file_path = read_text_field(source);
    config.rip_menu_path = read_text_field(source);
    config.text_menu_path = read_text_field(source);
    if (!at_end(data, source)) config.clear_screen = upper_case(read_text_field(source));
    for (Text field; !at_end(data, source) && read_setting(source, field);) apply_setting(config, field);
  } catch (Failure& failure) {
    failure.in_file(Text(name));
    throw;
  }
  if (!config.ansi_menu_path.empty()) check_ansi_page_names(config.ansi_menu_path);
  return config;
}

}  // namespace vestrel
