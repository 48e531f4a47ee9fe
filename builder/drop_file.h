// DOOR.SYS, the BBS's drop file: read in door mode, and adjusted for a door
// that understands neither RIP ("/NR") nor high baud rates ("/BD").
#pragma once

#include <string_view>
#include <vector>

#include "common/channels.h"
#include "common/command_args.h"
#include "common/console.h"
#include "common/text.h"

namespace vestrel {

inline constexpr int kBaudLine = 2;
inline constexpr int kCallerNameLine = 10;
inline constexpr int kGraphicsLine = 20;

// The lines of DOOR.SYS as read, line ends taken off. Every line is kept,
// however many there are.
struct DropFile {
  std::vector<Text> lines;
  // A Ctrl-Z ends what is read, but the bytes from it on are the BBS's and
  // go back into a rewritten file as they were, after the last line.
  Text past_data;
  bool last_line_ended = true;

  // Line number from 1; the empty text past the last line.
  const Text& line(int number) const;
  int count() const { return static_cast<int>(lines.size()); }
};

// Reads the file, one "." a line; applies "/NR" and "/BD" as the tail asks;
// rewrites the file, one "." a line, only when a line changed.
DropFile adjust_drop_file(Channels& channels, Console& console, const CommandArgs& args, std::string_view path);

}  // namespace vestrel
