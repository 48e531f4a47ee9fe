// vestrel.err: every failure of a vestrel run, one line each, for a sysop
// whose host shows vestrel's screen to no one.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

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

// Where the file lies: in the work directory, or in the current directory
// when no node file gave one (an empty directory).
Text failure_file_path(std::string_view work_directory);

// The file at path with line added at its end and its oldest lines dropped
// to stay within the limit, replaced whole under the board's lock. False
// when it could not be written; that never fails the run.
bool add_failure_line(FileSystem& files, std::string_view path, std::string_view line);

// As above in the work directory; in the current directory when there is
// none, or when the line cannot be added there.
void record_failure(FileSystem& files, std::string_view work_directory, std::string_view line);

}  // namespace vestrel
