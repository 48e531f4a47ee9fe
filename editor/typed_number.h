// Numbers in what the sysop types: a door or line to select, a times used value.
#pragma once

#include <optional>
#include <string_view>

#include "common/text.h"

namespace vestrel {

// The text-to-number value of an answer. An answer whose number no real can
// hold selects nothing, so it counts as 0 rather than stopping the editor.
double typed_value(std::string_view answer);

// A whole number from 1 to last, or nothing: fractions select nothing.
std::optional<int> typed_selection(std::string_view answer, int last);

// The answer rounded to an integer (halves to even), or nothing when it lies
// outside -32768..32767: the field then keeps its old value.
std::optional<Integer> typed_integer(std::string_view answer);

// Whether the answer begins with a number by the text-to-number rule, where
// a word such as "abc" would silently count as 0.
bool begins_with_number(std::string_view answer);

}  // namespace vestrel
