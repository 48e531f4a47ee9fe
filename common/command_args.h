// The command tail read once into what it asks of vestrel: the kind of run,
// the door, the node, "/NR" and "/BD".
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

enum class RunKind {
  kInit,     // an empty tail: the usage text, then node 1's menus rebuilt
  kNode,     // "#nn" alone: node nn's menus rebuilt, no drop file read
  kDoor,     // any other tail: the drop file adjusted and the door stamped
  kHelp,     // exactly --HELP, -H or /? (a BBS never passes these)
  kVersion,  // exactly --VERSION
  kCheck,    // exactly --CHECK: the board checked, no file changed
};

struct CommandArgs {
  Text tail;  // as the rules read it, for reports
  RunKind kind = RunKind::kInit;
  Real node = 1;
  Real door = 0;            // 0 unless door mode
  bool no_rip = false;      // "/NR" anywhere in a door-mode tail
  bool lower_baud = false;  // "/BD" likewise
};

// tail is already upper-cased and free of leading blanks (command_tail).
CommandArgs read_command_args(std::string_view tail);

}  // namespace vestrel
