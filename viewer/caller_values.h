// The caller whose name and minutes fill in @FIRST@ and @LEFT@: from the
// node's drop file (DOOR.SYS or DOOR32.SYS) when there is one, else sample values.
#pragma once

#include <string_view>

#include "common/channels.h"
#include "common/file_system.h"
#include "common/menu_screen.h"

namespace vestrel {

CallerValues sample_caller();

// The first word of the caller's name and the minutes left, blanks around
// them taken off, from the drop file vestrel would read for the path; a
// sample value for a line that is missing or blank, and for all of them when
// the file cannot be read.
CallerValues read_caller(FileSystem& files, Channels& channels, std::string_view drop_file_path);

}  // namespace vestrel
