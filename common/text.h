// Texts and the text operations: code page 437 bytes, at most 32767 of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vestrel {

using Text = std::string;
using Integer = std::int16_t;
using Real = float;

inline constexpr std::size_t kMaxTextLength = 32767;

// Failure 5 when a text of this length cannot exist.
void check_text_length(std::size_t length);

Text upper_case(std::string_view text);  // a-z only
Text left_trim(std::string_view text);   // leading blanks, not tabs
Text left_part(std::string_view text, long count);
Text middle_part(std::string_view text, long start, long length);
long position_of(std::string_view text, std::string_view sought);  // from 1; 0 when absent
int compare(std::string_view a, std::string_view b);               // <0, 0, >0; bytes unsigned
Text join(std::string_view first, std::string_view second);
Text blanks(long count);
Text fit_three(std::string_view text);  // exactly three bytes, padded with blanks
void fit_three_in_place(Text& text);    // the same, in the text's own room

}  // namespace vestrel
