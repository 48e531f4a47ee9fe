// The node's two menus, ten doors a page: the RIP menu of buttons and the
// text menu in its box, written side by side, door by door.
#pragma once

#include "common/channels.h"
#include "common/console.h"
#include "common/door_list.h"
#include "common/node_config.h"
#include "common/text.h"

namespace vestrel {

inline constexpr int kDoorsPerPage = 10;

// The button of door number in row (1 to 10): its label of 70 columns, in
// which a name's "|", "!", "\" and "<>" stay text, and the host command "S",
// the door number or "L" when off line, "^M".
Text rip_door_line(int number, int row, const DoorRecord& door);

// The door's line in the text box; rows alternate white and green.
Text text_door_line(int number, int row, const DoorRecord& door);

// Replaces both menu files (the RIP menu opened and closed first) and shows
// one "." a door.
void write_menus(Channels& channels, Console& console, const NodeConfig& config, const DoorList& list);

}  // namespace vestrel
