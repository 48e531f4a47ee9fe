// VLEDIT from start to end: loading the door list, the listing, the save at X.
#pragma once

#include <string_view>

#include "common/door_list.h"
#include "common/runtime.h"

namespace vestrel {

// Reads the list with the start-up texts and a dot for each door. Without a
// list it says so, pauses, and starts an empty one in memory only. A list
// cut short inside a door is offered for repair. More than 100 doors is
// failure 9.
DoorList load_doors(Runtime& runtime, std::string_view door_list_path);

// Replaces the file with the edited list and shows the two closing lines.
// Doors whose usage the sysop left alone keep what other nodes recorded
// since the list was loaded.
void save_doors(Runtime& runtime, std::string_view door_list_path, const DoorList& edited, const DoorList& loaded);

// The whole editor on the door list at the path.
void run_editor(Runtime& runtime, std::string_view door_list_path = kDoorListName);

}  // namespace vestrel
