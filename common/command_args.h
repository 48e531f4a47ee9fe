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

}  // namespace vestrel
