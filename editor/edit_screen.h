// The edit screen of one door: its six lines, the off-line toggle, adding a door.
#pragma once

#include "common/console.h"
#include "common/door_list.h"

namespace vestrel {

inline constexpr int kOffLinePauseSeconds = 3;
inline constexpr int kOnLinePauseSeconds = 2;
inline constexpr int kRefusedPauseSeconds = 2;

// Edits door `slot` in memory, or adds a door when slot is the add slot
// (door count + 1); the door count grows by one when the added door is saved.
// Returns when the sysop goes back to the listing.
void edit_door(Console& console, DoorList& list, int slot);

}  // namespace vestrel
