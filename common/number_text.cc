// Number-to-text: integers exactly, reals to seven significant digits.
#include "common/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/failure.h"

namespace vestrel {

void append_number_text(Text& out, Integer value) {
  // The sign position is blank when there is no sign.
  if (value >= 0) out += ' ';
  out += DecimalDigits(value).text();
}

Text number_to_text(Integer value) {
  Text text;
  append_number_text(text, value);
  return text;
}

namespace {

constexpr Real kWholeDigitsLimit = 10'000'000.0f;

// The seven significant digits of a positive magnitude, trailing zeros
// dropped, and the power of ten of the last one kept.
struct Significand {
  std::string digits;
  int exponent;  // magnitude == digits * 10^exponent
};

Significand round_to_seven(double magnitude) {
  // The exact decimal expansion, so that the eighth digit is the true one.
  char buffer[512];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 400);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::size_t e_at = text.find('e');
  int power = std::stoi(std::string(text.substr(e_at + 1)));
  std::string all;
  for (char c : text.substr(0, e_at)) {
    if (c != '.') all += c;
  }
  std::string digits = all.substr(0, 7);
  bool round_up = all.size() > 7 && all[7] >= '5';
  if (round_up) {
    int i = 6;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      digits = "1000000";
      ++power;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  // digits d1..d7 stand for d1.d2...d7 * 10^power
  int exponent = power - 6;
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  return {digits, exponent};
}

}  // namespace

Text number_to_text(Real value) {
  if (value == 0.0f) return " 0";
  if (!std::isfinite(value)) throw Failure(FailureCode::kOverflow);
  // A whole number of up to seven digits is its own seven significant
  // digits in the plain form: written as the integer it is.
  if (std::fabs(value) < kWholeDigitsLimit && value == std::trunc(value)) {
    Text text(value < 0 ? "-" : " ");
    text += DecimalDigits(static_cast<long>(std::fabs(value))).text();
    return text;
  }
  Text sign = std::signbit(value) ? "-" : " ";
  auto [digits, e] = round_to_seven(std::fabs(static_cast<double>(value)));
  int n = static_cast<int>(digits.size());
  Text body;
  if (e >= -7 && e <= 7 && n + e <= 7) {
    if (e >= 0) {
      body = digits + std::string(static_cast<std::size_t>(e), '0');
    } else if (n + e > 0) {
      body = digits.substr(0, static_cast<std::size_t>(n + e)) + "." + digits.substr(static_cast<std::size_t>(n + e));
    } else {
      body = "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + digits;
    }
  } else {
    body = digits.substr(0, 1);
    if (n > 1) body += "." + digits.substr(1);
    int shown = e + n - 1;
    std::string power = std::to_string(shown < 0 ? -shown : shown);
    if (power.size() < 2) power.insert(0, "0");
    body += (shown < 0 ? "E-" : "E+") + power;
  }
  return sign + body;
}

Text trimmed_number_text(Integer value) { return left_trim(number_to_text(value)); }
Text trimmed_number_text(Real value) { return left_trim(number_to_text(value)); }

char* write_printed_number(Integer value, char* out) {
  // The sign position is blank when there is no sign.
  if (value >= 0) *out++ = ' ';
  out = std::to_chars(out, out + kLongestPrintedInteger, value).ptr;
  *out++ = ' ';
  return out;
}

Text printed_number(Integer value) {
  char bytes[kLongestPrintedInteger];
  return Text(bytes, write_printed_number(value, bytes));
}
Text printed_number(Real value) { return number_to_text(value) + " "; }

}  // namespace vestrel
