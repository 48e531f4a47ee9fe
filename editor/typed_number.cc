// Numbers in what the sysop types, with the runtime's failures turned into "no number".
#include "editor/typed_number.h"

#include <cmath>

#include "common/failure.h"
#include "common/text_to_number.h"

namespace vestrel {

double typed_value(std::string_view answer) {
  try {
    return text_to_number(answer);
  } catch (const Failure&) {
    return 0;
  }
}

std::optional<int> typed_selection(std::string_view answer, int last) {
  double value = typed_value(answer);
  if (value <= 0 || value > last || value != std::floor(value)) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<Integer> typed_integer(std::string_view answer) {
  try {
    return real_to_integer(text_to_number(answer));
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace vestrel
