// Numbers as text: the number-to-text rule and the number printing rule.
#pragma once

#include "common/text.h"

namespace vestrel {

// A sign position (blank or "-") and the digits: 5 gives " 5".
Text number_to_text(Integer value);
Text number_to_text(Real value);

// The same without its leading blanks: 5 gives "5".
Text trimmed_number_text(Integer value);
Text trimmed_number_text(Real value);

// A number written as an item: the number-to-text form and one blank.
Text printed_number(Integer value);
Text printed_number(Real value);

}  // namespace vestrel
