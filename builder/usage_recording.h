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

// Whether the name leaves a last user that is more than blanks: a stamp
// without one would put a blank over the name of the door's last caller.
bool names_a_caller(std::string_view caller_name);

// One more use of the door by the caller, at the one instant of the reading.
void stamp(DoorRecord& door, std::string_view caller_name, const ClockReading& reading);

// The list after the pass, and the stamp it made.
struct RecordedUsage {
  DoorList list;
  int stamped_door = 0;  // 0 when no door was stamped
  ClockReading when;     // the instant of the stamp
};

// Reads the list, stamps the door and writes the list back. Door number 0
// (Init mode) matches no door; an off-line door is not stamped, nor any
// door for a caller_name that names no caller: a use is its caller's, and
// the last user, the date and the time of a door are one use's. The caller
// holds the list's lock, so that two nodes at once lose no stamp.
RecordedUsage record_usage(Runtime& runtime, std::string_view list_path, Real door_number,
                           std::string_view caller_name);

// Why a door-mode run with this door number stamps no door: the tail names
// none, or one the list at list_path does not hold. Empty when the number
// is a door's (an off-line door is the sysop's choice, not a fault).
Text door_number_warning(std::string_view tail, Real door_number, const DoorList& list, std::string_view list_path);

}  // namespace vestrel
