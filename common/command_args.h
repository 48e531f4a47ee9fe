// The door number and the node number that a command tail names.
#pragma once

#include <string_view>

#include "common/text.h"

namespace vestrel {

// The two characters after the first "#", or three when all three are
// digits ("#123" is node 123); 1 when the tail holds no "#".
Real node_number(std::string_view tail);

// The two characters after the first "*", or three when all three are
// digits; without a "*", the first two characters of the tail.
Real door_number(std::string_view tail);

// What a tail asks of vestrel itself rather than of a door. Only a tail that
// is exactly one of these asks it (a BBS never passes them): --HELP, -H or
// /? the help, --VERSION the version (the tail is upper-cased already).
enum class TailRequest { kRun, kHelp, kVersion };
TailRequest tail_request(std::string_view tail);

}  // namespace vestrel
