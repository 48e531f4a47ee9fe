// The drop file adjusted for a door that understands neither RIP ("/NR") nor
// high baud rates ("/BD").
#pragma once

#include <string_view>

#include "common/channels.h"
#include "common/command_args.h"
#include "common/console.h"
#include "common/drop_file.h"

namespace vestrel {

// DOOR.SYS's lines, as the tests and fuzzers name them.
inline constexpr int kBaudLine = kDoorSysLayout.baud;
inline constexpr int kCallerNameLine = kDoorSysLayout.caller_name;
inline constexpr int kGraphicsLine = kDoorSysLayout.graphics;

// Reads the file as its name says, one "." a line; applies "/NR" and "/BD"
// as the tail asks; rewrites the file, one "." a line, only when a line
// changed, with every other byte as it was.
DropFile adjust_drop_file(Channels& channels, Console& console, const CommandArgs& args, std::string_view path);

}  // namespace vestrel
