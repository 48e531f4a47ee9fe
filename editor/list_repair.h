// Repairing a door list cut short: the offer, the damaged file kept beside
// the list, and the list rewritten with its whole doors.
#pragma once

#include <string>
#include <string_view>

#include "common/door_list.h"
#include "common/runtime.h"
#include "common/text.h"

namespace vestrel {

inline constexpr int kRepairPauseSeconds = 3;

// Where the damaged file is kept: the list's name with the extension .bad,
// or, when that is taken, .b01 to .b99, the first one free, so that an
// earlier damaged copy is never lost. Failure 67 when all are taken.
Text damaged_copy_path(FileSystem& files, std::string_view door_list_path);

// Offers to keep the whole doors of a list cut short; damaged is the file as
// read. On yes, under the lock, the damaged file is copied beside the list
// and the list replaced by its whole doors, which are given back. On no, or
// when the file changed while the sysop answered, nothing is written and
// the failure that cut the list short is raised.
DoorList repair_cut_list(Runtime& runtime, std::string_view door_list_path, const WholeDoors& read,
                         std::string_view damaged);

}  // namespace vestrel
