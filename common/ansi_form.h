// The text menu as a plain ANSI file that any BBS host can send: code page
// 437 bytes, ESC [ colour sequences, CR LF line ends.
#pragma once

#include <string>
#include <vector>

#include "common/display_codes.h"
#include "common/menu_screen.h"

namespace vestrel {

// Bright foregrounds as bold and backgrounds 8-15 as blink, the ANSI-BBS
// way; "@CLS@" as ESC[2J ESC[H; control bytes in the text as "?", so that
// no name can send a terminal a sequence of its own, and a name's %-codes
// as a host would read them (name_as_text); the colours reset at the end.
std::string ansi_form(const std::vector<Piece>& pieces, const ShowRules& rules);

}  // namespace vestrel
