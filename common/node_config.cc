// Reading the node configuration file.
#include "common/node_config.h"

#include <algorithm>

#include "common/ansi_page_names.h"
#include "common/failure.h"
#include "common/field_reader.h"
#include "common/number_text.h"

namespace vestrel {

namespace {

struct Setting {
  std::string_view key;  // upper case
  Text NodeConfig::*value;
  int NodeConfigLines::*line;
};

constexpr Setting kSettings[] = {
    {"ANSI", &NodeConfig::ansi_menu_path, &NodeConfigLines::ansi_menu_path},
};

// Counts the lines of the data up to each value read, for a caller that asks.
class LineCounter {
 public:
  explicit LineCounter(std::string_view data) : data_(data) {}
  // The line the source's position lies on, from 1.
  int line_at(const TextSource& source) {
    for (std::size_t to = std::min(source.position(), data_.size()); counted_ < to; ++counted_) {
      if (data_[counted_] == '\n') ++line_;
    }
    return line_;
  }

 private:
  std::string_view data_;
  std::size_t counted_ = 0;
  int line_ = 1;
};

Text trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return Text(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A later setting of the same key wins, as a sysop adding a line below
// expects; line is where the field began.
void apply_setting(NodeConfig& config, std::string_view field, NodeConfigLines* lines, int line) {
  std::size_t equals = field.find('=');
  if (equals == std::string_view::npos) return;
  Text key = upper_case(trimmed(field.substr(0, equals)));
  for (const Setting& setting : kSettings) {
    if (key != setting.key) continue;
    config.*setting.value = trimmed(field.substr(equals + 1));
    if (lines) lines->*setting.line = line;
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

namespace {

NodeConfig read_values(Channels& channels, std::string_view name, NodeConfigLines* lines) {
  Real channel = channels.lowest_free();
  channels.open(name, OpenMode::kReading, channel);
  Text data = with_cr_lf_line_ends(channels.read_data(channel));
  channels.close(channel);
  NodeConfig config;
  TextSource source(data);
  LineCounter counter(data);
  // Where the next value begins, when the caller asks.
  auto mark = [&](int NodeConfigLines::*line) {
    if (lines) lines->*line = counter.line_at(source);
  };
  try {
    mark(&NodeConfigLines::work_directory);
    config.work_directory = read_text_field(source);
    mark(&NodeConfigLines::drop_file_path);
    config.drop_file_path = read_text_field(source);
    mark(&NodeConfigLines::rip_menu_path);
    config.rip_menu_path = read_text_field(source);
    mark(&NodeConfigLines::text_menu_path);
    config.text_menu_path = read_text_field(source);
    if (!at_end(data, source)) {
      mark(&NodeConfigLines::clear_screen);
      config.clear_screen = upper_case(read_text_field(source));
    }
    for (Text field; !at_end(data, source);) {
      int line = lines ? counter.line_at(source) : 0;
      if (!read_setting(source, field)) break;
      apply_setting(config, field, lines, line);
    }
  } catch (Failure& failure) {
    failure.in_file(Text(name));
    throw;
  }
  return config;
}

}  // namespace

NodeConfig read_node_config(Channels& channels, std::string_view name) {
  NodeConfig config = read_values(channels, name, nullptr);
  if (!config.ansi_menu_path.empty()) check_ansi_page_names(config.ansi_menu_path);
  return config;
}

NodeConfig read_node_config(Channels& channels, std::string_view name, NodeConfigLines& lines) {
  lines = {};
  return read_values(channels, name, &lines);
}

}  // namespace vestrel
