// The run of vestrel: from the command tail to the closing messages, with
// the one error trap that turns every failure into " error".
#pragma once

#include <string>
#include <string_view>

#include "common/command_args.h"
#include "common/runtime.h"

namespace vestrel {

// Init mode (an empty tail) and a node alone rebuild the menus and stamp no
// door; door mode stamps one. Failures are trapped here: the console shows
// " error", every replacement is dropped and the reason is added to err,
// for the caller to show once the console is done.
void run_vestrel(Runtime& runtime, const CommandArgs& args, std::string& err);

// The usage text of an empty tail, what else vestrel answers, and the version.
std::string help_text();

}  // namespace vestrel
