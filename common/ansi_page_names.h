// The files of the ANSI pages, a page a file: page 1 as it is named, each
// later page beside it in a DOS 8.3 name of its own.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace vestrel
