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

bool begins_with_number(std::string_view answer) {
  Text text = upper_case(answer);
  std::size_t at = text.find_first_not_of(" \t");
  if (at == Text::npos) return false;
  auto digit_at = [&](std::size_t i, std::string_view digits) {
    return i < text.size() && digits.find(text[i]) != std::string_view::npos;
  };
  constexpr std::string_view kOctal = "01234567";
  if (text[at] == '&') {
    if (digit_at(at + 1, "H")) return digit_at(at + 2, "0123456789ABCDEF");
    if (digit_at(at + 1, "O")) return digit_at(at + 2, kOctal);
    return digit_at(at + 1, kOctal);
  }
  if (text[at] == '+' || text[at] == '-') at = text.find_first_not_of(" \t", at + 1);
  if (at != Text::npos && text[at] == '.') at = text.find_first_not_of(" \t", at + 1);
  return at != Text::npos && digit_at(at, "0123456789");
}

}  // namespace vestrel
