// The text menu on the sysop's screen, as the BBS shows it to a caller.
#pragma once

#include <string_view>
#include <vector>

#include "common/display_codes.h"
#include "common/menu_screen.h"
#include "common/terminal.h"

namespace vestrel {

inline constexpr std::string_view kPausePrompt = "-- any key for more, Q to stop --";

// Colours and clearing through the terminal; at each pause the prompt, in
// the screen's plain colours, waits for one key: Q, Ctrl-C or the end of
// input stops, any other key goes on. False when stopped.
bool show_on_terminal(const std::vector<Piece>& pieces, const CallerValues& caller, Terminal& terminal);

}  // namespace vestrel
