// The drop file adjustment.
#include "builder/drop_file.h"

#include "common/text_to_number.h"

namespace vestrel {

namespace {

constexpr double kHighestKeptBaud = 14400;
constexpr std::string_view kLoweredBaud = "19200";

// What "/NR" changes: the graphics line that says RIP, and what it becomes.
struct NoRip {
  std::string_view rip;
  std::string_view instead;
};
constexpr NoRip kDoorSysNoRip{"RIP", "GR"};
constexpr NoRip kDoor32SysNoRip{"3", "1"};

void write_drop_file(Channels& channels, Console& console, std::string_view path, const DropFile& drop) {
  Real channel = channels.lowest_free();
  channels.open(path, OpenMode::kWriting, channel);
  for (std::size_t i = 0; i < drop.lines.size(); ++i) {
    bool last = i + 1 == drop.lines.size();
    channels.write_text(channel, drop.lines[i]);
    // Only a line cut by a Ctrl-Z stays without its line end, so the bytes after it join it as before.
    if (!last || drop.last_line_ended || drop.past_data.empty()) channels.write_text(channel, drop.line_end);
    console.write(".");
  }
  channels.write_text(channel, drop.past_data);
  channels.close(channel);
}

}  // namespace

DropFile adjust_drop_file(Channels& channels, Console& console, const CommandArgs& args, std::string_view path) {
  DropFile drop = read_drop_file(channels, path, [&console] { console.write("."); });
  const DropFileLayout& layout = drop.layout();
  bool changed = false;

  // Exactly "RIP" (or "3"): a line of "rip" or "RIP " is left alone.
  const NoRip& no_rip = drop.kind == DropFileKind::kDoor32Sys ? kDoor32SysNoRip : kDoorSysNoRip;
  if (args.no_rip && drop.line(layout.graphics) == no_rip.rip) {
    console.write_line("Setting RIP to GR");
    drop.lines[static_cast<std::size_t>(layout.graphics - 1)] = no_rip.instead;
    changed = true;
  }
  // Rewritten even when the line already says 19200: any rate above 14400 counts.
  if (args.lower_baud && text_to_number(drop.line(layout.baud)) > kHighestKeptBaud) {
    drop.lines[static_cast<std::size_t>(layout.baud - 1)] = kLoweredBaud;
    changed = true;
  }

  if (changed) write_drop_file(channels, console, path, drop);
  return drop;
}

}  // namespace vestrel
