// The text menu as ANSI pages, one file a page, because a host shows an ANSI
// file whole: how the menu splits into pages and what each page file is named.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/display_codes.h"
#include "common/menu_screen.h"

namespace vestrel {

// Pages a node's menu can have: ten doors a page, at most 100 doors.
inline constexpr int kMostAnsiPages = 10;

// The file of page n: page 1 is first as given; page n lies beside it with
// the same extension, its stem (the name before the last dot) cut so that
// stem and the digits of n take at most eight characters, then n:
// VESTREL.ANS, VESTREL2.ANS, ..., VESTRE10.ANS.
std::string ansi_page_name(std::string_view first, int page);

// Failure 52 naming first when two of pages 1 to last would bear one name:
// page 1's, as an eight-character stem ending in 2 to 9 or in 10 does; or,
// past page 10, two later pages', as page 2 and page 12 of a stem whose
// seventh character is 1 (ABCDEF1X.ANS: ABCDEF12.ANS both).
void check_ansi_page_names(std::string_view first, int last = kMostAnsiPages);

// The menu's pages in the ANSI form: a page ends with the line that holds a
// pause, and the colour in effect goes on into the next page. A line that
// holds @FIRST@ or @LEFT@ says "   Page N of M" in their place: a plain ANSI
// file is the same for every caller and cannot name one. With rules.fill
// they take the caller's values instead. With rules.keep_pause_codes the
// menu is one page, for a host that pauses on the codes and fills the macros.
std::vector<std::string> ansi_pages(const std::vector<Piece>& pieces, const ShowRules& rules);

}  // namespace vestrel
