// Uses recorded by vestrel on other nodes while the list was being edited.
#pragma once

#include "common/door_list.h"

namespace vestrel {

// The edited list, with the usage (last user, times used, date, time) of
// each door the sysop left alone taken from the list now on disk, when that
// door still stands at its place there under the same name. So a save
// keeps the stamps made since the list was loaded.
DoorList merge_usage(const DoorList& edited, const DoorList& loaded, const DoorList& on_disk);

}  // namespace vestrel
