// The drop file adjusted for a door that understands neither RIP ("/NR") nor
// high baud rates ("/BD").
#pragma once

#include <chrono>
#include <string_view>
#include <vector>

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

// A host writes the drop file just before it runs the door's command: one
// written longer ago than this is not this call's.
inline constexpr std::chrono::minutes kDropFileFreshFor{5};

// Why the drop file read at path may not be the one this node's host just
// wrote for this call, each in words that say what to look at: it gives no
// caller, it was written more than kDropFileFreshFor before now, or for
// another node than the tail's. node_file is the node file that named it.
std::vector<Text> drop_file_warnings(const DropFile& drop, std::string_view path, const CommandArgs& args,
                                     std::string_view node_file, FileTime now);

}  // namespace vestrel
