// The codes BBS hosts act on in the files they show, as far as a name could
// spell one: a door's or a caller's name stays text in a form made for a host.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/text.h"

namespace vestrel {

// A control byte or DEL: a terminal's or a host's command, never a letter.
constexpr bool is_control_byte(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

// Whether the byte opens a code of some host whatever follows it: a control
// byte, '@' or '|'.
constexpr bool opens_host_code_alone(char c) { return is_control_byte(c) || c == '@' || c == '|'; }

// Whether the byte at text[at] opens a code of some host in a file it shows:
//   '@'  the text menu's @XY@ and screen codes, Synchronet's @...@ codes;
//   '|'  Mystic's and WWIV's pipe codes, |XX;
//   '%'  with two capitals after it, ENiGMA½'s %XX (a '%' before anything
//        else, as in 45.0%, opens nothing);
//   a control byte or DEL: Synchronet's Ctrl-A codes, WWIV's Ctrl-C, a
//   terminal's ESC sequences.
bool opens_host_code(std::string_view text, std::size_t at);

// What such a byte becomes: one column, as the byte was, so a name keeps its
// width in a column, and read as a letter that could not be shown.
inline constexpr char kNeutralByte = '?';

// The name with each byte that opens a host code as kNeutralByte, but for
// the bytes of kept.
Text name_as_text(std::string_view name, std::string_view kept = {});

}  // namespace vestrel
