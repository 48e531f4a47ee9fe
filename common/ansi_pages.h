// The text menu as ANSI pages, one file a page, because a host shows an ANSI
// file whole: how the menu splits into pages (their files: ansi_page_names.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/display_codes.h"
#include "common/menu_screen.h"

namespace vestrel {

// The menu's pages in the ANSI form: a page ends with the line that holds a
// pause, and the colour in effect goes on into the next page. A line that
// holds @FIRST@ or @LEFT@ says "   Page N of M" in their place: a plain ANSI
// file is the same for every caller and cannot name one. With rules.fill
// they take the caller's values instead. With rules.keep_pause_codes the
// menu is one page, for a host that pauses on the codes and fills the macros.
std::vector<std::string> ansi_pages(const std::vector<Piece>& pieces, const ShowRules& rules);

}  // namespace vestrel
