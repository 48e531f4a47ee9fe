// The text menu as one self-contained web page: no script, no outside
// file, every page of the menu in a <pre> with its colours as CSS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/display_codes.h"
#include "common/menu_screen.h"

namespace vestrel {

// A page ends at a pause and where the screen is cleared; a page that
// shows nothing but blanks is left out. Code page 437 becomes Unicode, and
// every character that HTML reads as markup is escaped, so that nothing in
// the menu (nor the title, the menu's name) can put markup on the page.
std::string html_form(const std::vector<Piece>& pieces, const ShowRules& rules, std::string_view title);

}  // namespace vestrel
