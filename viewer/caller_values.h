// The caller whose name and minutes fill in @FIRST@ and @LEFT@: from the
// node's DOOR.SYS when there is one, else sample values.
#pragma once

#include <string_view>

#include "common/channels.h"
#include "common/menu_screen.h"

namespace vestrel {

inline constexpr int kFullNameLine = 10;
inline constexpr int kMinutesLeftLine = 19;

CallerValues sample_caller();

// The first word of line 10 and line 19, blanks around them taken off; a
// sample value for a line that is missing or blank, and for all of them when
// the file cannot be read.
CallerValues read_caller(Channels& channels, std::string_view drop_file_path);

}  // namespace vestrel
