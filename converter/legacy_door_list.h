// The door list as the converter finds it: read as the earlier five-line
// form, and told by its content from a list already in the six-line form.
#pragma once

#include <string_view>

#include "common/channels.h"
#include "common/door_list.h"

namespace vestrel {

inline constexpr int kLegacyLinesPerDoor = 5;
inline constexpr int kCurrentLinesPerDoor = 6;

enum class ListForm {
  kEarlier,    // five lines a door: convert it
  kCurrent,    // six lines a door already: converting would scramble it
  kUndecided,  // the content settles neither: only the sysop can tell
};

struct LegacyDoorList {
  ListForm form = ListForm::kEarlier;
  DoorList list;  // the first 100 doors, read as five lines each
  int doors = 0;  // every door of the file, read as five lines each
};

// Name, last user, times used, date and time from the channel's current
// position; the GraphicsAbility is left unset.
DoorRecord read_legacy_door_record(Channels& channels, Real channel);

// Reads the file as five-line doors and as six-line doors. A failure of the
// five-line reading is thrown, door and all, unless the file is a six-line list.
LegacyDoorList read_legacy_door_list(Channels& channels, std::string_view dos_path);

}  // namespace vestrel
