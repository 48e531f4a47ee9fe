// The drop file adjustment.
#include "builder/drop_file.h"

#include "common/text_to_number.h"

namespace vestrel {

namespace {

constexpr double kHighestKeptBaud = 14400;
constexpr std::string_view kLoweredBaud = "19200";

DropFile read_drop_file(Channels& channels, Console& console, std::string_view path) {
  DropFile drop;
  Real channel = channels.lowest_free();
  channels.open(path, OpenMode::kReading, channel);
  while (!channels.at_end(channel)) {
    console.write(".");
    FieldEnd how;
    drop.lines.push_back(channels.read_whole_line(channel, &how));
    drop.last_line_ended = how == FieldEnd::kLineEnd;
  }
  drop.past_data = channels.bytes_past_data(channel);
  channels.close(channel);
  return drop;
}

void write_drop_file(Channels& channels, Console& console, std::string_view path, const DropFile& drop) {
  Real channel = channels.lowest_free();
  channels.open(path, OpenMode::kWriting, channel);
  for (std::size_t i = 0; i < drop.lines.size(); ++i) {
    bool last = i + 1 == drop.lines.size();
    // Only a line cut by a Ctrl-Z stays without its line end, so the bytes after it join it as before.
    if (last && !drop.last_line_ended && !drop.past_data.empty()) {
      channels.write_text(channel, drop.lines[i]);
    } else {
      channels.write_line(channel, drop.lines[i]);
    }
    console.write(".");
  }
  channels.write_text(channel, drop.past_data);
  channels.close(channel);
}

}  // namespace

const Text& DropFile::line(int number) const {
  static const Text kNoLine;
  if (number < 1 || number > count()) return kNoLine;
  return lines[static_cast<std::size_t>(number - 1)];
}

DropFile adjust_drop_file(Channels& channels, Console& console, const CommandArgs& args, std::string_view path) {
  DropFile drop = read_drop_file(channels, console, path);
  bool changed = false;

  // Exactly "RIP": a line of "rip" or "RIP " is left alone.
  if (args.no_rip && drop.line(kGraphicsLine) == "RIP") {
    console.write_line("Setting RIP to GR");
    drop.lines[kGraphicsLine - 1] = "GR";
    changed = true;
  }
  // Rewritten even when the line already says 19200: any rate above 14400 counts.
  if (args.lower_baud && text_to_number(drop.line(kBaudLine)) > kHighestKeptBaud) {
    drop.lines[kBaudLine - 1] = kLoweredBaud;
    changed = true;
  }

  if (changed) write_drop_file(channels, console, path, drop);
  return drop;
}

}  // namespace vestrel
