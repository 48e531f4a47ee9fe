// The door list pass: read the list, stamp the caller's door, write it back.
#pragma once

#include <string_view>

#include "common/clock.h"
#include "common/door_list.h"
#include "common/runtime.h"
#include "common/text.h"

namespace vestrel {

inline constexpr std::size_t kLastUserLength = 29;

// The caller's name as it may stand in the list and the menus: control
// bytes and the characters that carry RIPscrip commands, @-codes or field
// separators dropped, the off-line marker disarmed, then cut to 29
// characters.
Text last_user_from(std::string_view caller_name);

// One more use of the door by the caller, at the one instant of the reading.
void stamp(DoorRecord& door, std::string_view caller_name, const ClockReading& reading);

// The list after the pass, and the stamp it made.
struct RecordedUsage {
  DoorList list;
  int stamped_door = 0;  // 0 when no door was stamped
  ClockReading when;     // the instant of the stamp
};

// Reads the list, stamps the door and writes the list back. Door number 0
// (Init mode) matches no door; an off-line door is not stamped. The caller
// holds the list's lock, so that two nodes at once lose no stamp.
RecordedUsage record_usage(Runtime& runtime, std::string_view list_path, Real door_number,
                           std::string_view caller_name);

}  // namespace vestrel
