// Drawing one page of a RIP menu as a RIP 1.54 terminal draws it from a
// cleared screen, and the mouse buttons it leaves for the caller to click.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "viewer/rip_canvas.h"
#include "viewer/rip_reader.h"

namespace vestrel {

struct RipButton {
  Box rect;  // as the button command gives it, on the screen
  std::string icon;
  std::string label;
  std::string host_command;  // as written, "^M" and all
  int hotkey = 0;            // the key's code; 0 for none
};

struct DrawnPage {
  RipCanvas canvas;
  std::vector<RipButton> buttons;  // those left after the last "delete all mouse fields"
};

// Commands that no RIP menu of this program writes are passed over, each
// with one warning; so are commands cut short. Nothing draws outside the
// screen.
DrawnPage draw_rip_page(const RipPage& page, RipWarnings& warnings);

// The bytes a host command sends: "^M" (or "`M", "^m") is a carriage
// return, "^" or "`" before "@" to "_" that control character, "^^" a caret.
std::string host_command_bytes(std::string_view written);

}  // namespace vestrel
