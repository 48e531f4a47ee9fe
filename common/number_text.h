// Numbers as text: the number-to-text rule and the number printing rule.
#pragma once

#include <charconv>
#include <string_view>

#include "common/text.h"

namespace vestrel {

// The decimal digits of a whole number, a "-" before them when it is
// negative, held without an allocation for as long as the value lives.
class DecimalDigits {
 public:
  explicit DecimalDigits(long value)
      : size_(static_cast<std::size_t>(std::to_chars(bytes_, bytes_ + sizeof bytes_, value).ptr - bytes_)) {}
  std::string_view text() const { return {bytes_, size_}; }

 private:
  char bytes_[24];  // the longest long, its sign included
  std::size_t size_;
};

// A sign position (blank or "-") and the digits: 5 gives " 5".
Text number_to_text(Integer value);
Text number_to_text(Real value);
// The same appended to out.
void append_number_text(Text& out, Integer value);

// The same without its leading blanks: 5 gives "5".
Text trimmed_number_text(Integer value);
Text trimmed_number_text(Real value);

// A number written as an item: the number-to-text form and one blank.
Text printed_number(Integer value);
Text printed_number(Real value);
// The same written at out, which has room for kLongestPrintedInteger bytes;
// returns where it ends.
inline constexpr std::size_t kLongestPrintedInteger = 7;  // "-32768 "
char* write_printed_number(Integer value, char* out);

}  // namespace vestrel
