// The drop file adjustment.
#include "builder/drop_file_adjustment.h"

#include <cmath>
#include <string>

#include "builder/usage_recording.h"
#include "common/number_text.h"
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

std::string_view kind_name(const DropFile& drop) {
  return drop.kind == DropFileKind::kDoor32Sys ? "DOOR32.SYS" : "DOOR.SYS";
}

// Why the caller's line gives no name, or nothing when it gives one.
Text missing_caller(const DropFile& drop) {
  int line = drop.layout().caller_name;
  if (drop.count() >= line && names_a_caller(drop.caller_name())) return {};
  Text number = trimmed_number_text(static_cast<Integer>(line));
  if (drop.count() == 0) return "it is empty";
  if (drop.count() < line) {
    return "it has " + trimmed_number_text(static_cast<Integer>(drop.count())) + " lines, and the name is line " +
           number;
  }
  if (drop.caller_name().find_first_not_of(' ') == Text::npos) return "its line " + number + " is blank";
  return "its line " + number + " holds nothing a name keeps";
}

// "47 minutes", "5 hours", "12 days": as a sysop would say it.
Text age_text(std::chrono::seconds age) {
  long minutes = static_cast<long>(age.count() / 60);
  if (minutes < 120) return std::to_string(minutes) + " minutes";
  if (minutes < 48 * 60) return std::to_string(minutes / 60) + " hours";
  return std::to_string(minutes / (24 * 60)) + " days";
}

}  // namespace

std::vector<Text> drop_file_warnings(const DropFile& drop, std::string_view path, const CommandArgs& args,
                                     std::string_view node_file, FileTime now) {
  std::vector<Text> warnings;
  // Composed only for a warning: a run with none pays for no text.
  auto file = [&] { return "drop file " + Text(path); };
  auto where = [&] { return "line 2 of " + Text(node_file); };
  if (Text why = missing_caller(drop); !why.empty()) {
    warnings.push_back(file() + " gives no caller (" + why + "), so this run counts no use: see that the host writes " +
                       "a whole " + Text(kind_name(drop)) + " there for this door, and " + where());
  }
  if (drop.written && now - *drop.written > kDropFileFreshFor) {
    auto age = std::chrono::duration_cast<std::chrono::seconds>(now - *drop.written);
    warnings.push_back(file() + " was written " + age_text(age) + " ago, not for this call: see where the host " +
                       "writes the drop file for node " + trimmed_number_text(args.node) + ", and " + where());
  }
  // A line that holds no node number (0, or not a number) says nothing.
  double node = text_to_number(drop.node());
  if (node >= 1 && node == std::floor(node) && static_cast<Real>(node) != args.node) {
    warnings.push_back(file() + " was written for node " + trimmed_number_text(static_cast<Real>(node)) +
                       " (its line " + trimmed_number_text(static_cast<Integer>(drop.layout().node)) +
                       "), not for node " + trimmed_number_text(args.node) + " of the tail: see the node (#nn) in " +
                       "the host's command for this door, and " + where());
  }
  return warnings;
}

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
