// The command tail: the text after the program name, as the rules read it.
#pragma once

#include <string_view>

#include "common/text.h"

namespace vestrel {

// Up to a CR, leading blanks removed, a-z upper-cased; trailing blanks stay.
Text command_tail(std::string_view command_line);

// The program's arguments joined by single blanks, then as above.
Text command_tail(int argc, const char* const* argv);

}  // namespace vestrel
