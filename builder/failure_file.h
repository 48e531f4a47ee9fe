// vestrel.err: every failure and warning of a vestrel run, one line each,
// for a sysop whose host shows vestrel's screen to no one.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/command_args.h"
#include "common/failure.h"
#include "common/file_system.h"
#include "common/text.h"

namespace vestrel {

inline constexpr std::string_view kFailureFileName = "vestrel.err";
// The file never grows past this: the oldest lines go first, whole.
inline constexpr std::size_t kFailureFileLimit = 64 * 1024;
// A line past this is cut, so that one line can never push out all others.
inline constexpr std::size_t kFailureLineLimit = 1024;
// How long the board's lock is waited for before the line is added without it.
inline constexpr std::chrono::milliseconds kFailureFileLockWait{1000};

// "1995-03-03 10:41:07 node 2 tail "*05 #02": File not found (error 53),
// file C:\NODE1\DOOR.SYS", without its line end; control bytes shown as "?".
Text failure_line(const ClockReading& reading, const CommandArgs& args, const Failure& failure);

// A run that went on but did something the sysop should look at:
// "1995-03-03 10:41:07 warning node 2 tail "*50 #02": door 50 is not in
// ...". The word after the date and time is "warning" here and "node" in a
// failure's line, where neither a tail nor a path can change it.
Text warning_line(const ClockReading& reading, const CommandArgs& args, std::string_view warning);
bool is_warning_line(std::string_view line);

// Where the file lies: in the work directory, or beside the node file (in
// the current directory) when no node file gave one (an empty directory).
Text failure_file_path(std::string_view work_directory);

// The file at path with lines added at its end and its oldest lines dropped
// to stay within the limit, replaced whole under the board's lock. False
// when it could not be written; that never fails the run.
bool add_failure_lines(FileSystem& files, std::string_view path, const std::vector<Text>& lines);
bool add_failure_line(FileSystem& files, std::string_view path, std::string_view line);

// As above in the work directory; beside the node file when there is none,
// or when the lines cannot be added there. A current directory without the
// node file is no board's, and gets no file: false then, as when no file
// could be written.
bool record_failure(FileSystem& files, std::string_view work_directory, std::string_view node_file,
                    const std::vector<Text>& lines);

}  // namespace vestrel
