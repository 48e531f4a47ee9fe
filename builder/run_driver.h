// The run of vestrel: from the command tail to the closing messages, with
// the one error trap that turns every failure into " error".
#pragma once

#include <iosfwd>
#include <string_view>

#include "common/runtime.h"

namespace vestrel {

// An empty tail is Init mode: the menus are rebuilt and no door is stamped.
// Any other tail is door mode. Failures are trapped here: the console shows
// " error", every replacement is dropped and the reason goes to err.
void run_vestrel(Runtime& runtime, std::string_view tail, std::ostream& err);

// The usage text of an empty tail, what else vestrel answers, and the version.
void show_help(std::ostream& out);

}  // namespace vestrel
