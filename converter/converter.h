// VLCONVT from start to end: the door list of the earlier form read,
// three questions a door, the list rewritten in the six-line form.
#pragma once

#include <iosfwd>
#include <string_view>

#include "common/door_list.h"
#include "common/runtime.h"

namespace vestrel {

// Exit status when the list is refused and left as it is.
inline constexpr int kRefusedStatus = 1;

// The whole converter on the door list at the path, failure report and
// "*Break*" included; gives the exit status.
int run_converter(Runtime& runtime, std::ostream& err, std::string_view door_list_path = kDoorListName);

}  // namespace vestrel
