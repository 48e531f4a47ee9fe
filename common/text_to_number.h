// Text to number, and the narrowing of its result to a real or an integer.
#pragma once

#include <string_view>

#include "common/text.h"

namespace vestrel {

// The number at the start of a text, in double precision: 0 when there is
// none. Failure 6 beyond the double range, 13 for a type letter that does
// not fit the value.
double text_to_number(std::string_view text);

// Rounded to single precision; failure 6 beyond its range.
Real to_real(double value);

// Nearest integer, halves to the even neighbour; failure 6 outside -32768..32767.
Integer real_to_integer(double value);

// Rounding toward minus infinity, where a rule asks for the whole part.
double whole_part(double value);

}  // namespace vestrel
