// The menu as the display codes make it appear: each form (the terminal,
// the ANSI file, the web page) is told what to show, in order.
#pragma once

#include <string_view>
#include <vector>

#include "common/display_codes.h"
#include "common/text.h"

namespace vestrel {

class MenuScreen {
 public:
  virtual ~MenuScreen() = default;
  // Code page 437 bytes, never holding a line end.
  virtual void text(std::string_view bytes) = 0;
  // A name's bytes (a door line's fields, a caller's value): text, which a
  // form made for a host keeps from spelling that host's codes.
  virtual void name(std::string_view bytes) { text(bytes); }
  virtual void colour(int foreground, int background) = 0;
  virtual void line_end() = 0;
  virtual void clear_screen() = 0;
  // Where the BBS would wait for a key; false when the caller stops there.
  virtual bool pause() = 0;
};

// What @FIRST@ and @LEFT@ become.
struct CallerValues {
  Text first_name;
  Text minutes_left;
};

struct ShowRules {
  // @PAUSE@ and @NOPAUSE@ stay as text for a host that acts on them.
  bool keep_pause_codes = false;
  // @FIRST@ and @LEFT@ take the caller's values; else they stay as text.
  bool fill = false;
  CallerValues caller;
};

// Plays the pieces on the screen. A line that holds only screen controls
// and shows nothing after them takes no row of the screen. False when the
// caller stopped at a pause.
bool show_menu(const std::vector<Piece>& pieces, const ShowRules& rules, MenuScreen& screen);

}  // namespace vestrel
