// The text-to-number rule: decimal with exponents, &H hexadecimal, &O octal.
#include "common/text_to_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "common/failure.h"

namespace vestrel {

namespace {

constexpr int kSignificantDigits = 18;
constexpr std::size_t kExactDigits = 15;  // 10^15 < 2^53

bool is_ignored_inside(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  return v >= 0 && v < base ? v : -1;
}

// Applies a type letter right after the number: "!" and "#" change nothing.
double apply_type_letter(std::string_view rest, double value) {
  if (rest.empty()) return value;
  if (rest[0] == '%' && (value < -32768.0 || value > 32767.0)) {
    throw Failure(FailureCode::kTypeMismatch);
  }
  if (rest[0] == '&' && (value != std::floor(value) || value < -2147483648.0 || value > 2147483647.0)) {
    throw Failure(FailureCode::kTypeMismatch);
  }
  return value;
}

double radix_number(std::string_view text, std::size_t at, int base) {
  std::uint64_t value = 0;
  bool too_big = false;
  while (at < text.size() && digit_value(text[at], base) >= 0) {
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit_value(text[at], base));
    if (value > 0xFFFFFFFFull) too_big = true;
    ++at;
  }
  if (too_big) throw Failure(FailureCode::kOverflow);
  // Up to 16 bits is a signed 16-bit number, up to 32 bits a signed 32-bit one.
  double result;
  if (value <= 0xFFFF) result = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  else result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return apply_type_letter(text.substr(at), result);
}

}  // namespace

double text_to_number(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;

  if (at + 1 < text.size() && text[at] == '&') {
    char kind = text[at + 1];
    if (kind == 'H' || kind == 'h') return radix_number(text, at + 2, 16);
    if (kind == 'O' || kind == 'o') return radix_number(text, at + 2, 8);
    if (kind >= '0' && kind <= '9') return radix_number(text, at + 1, 8);
  }

  auto skip_ignored = [&] {
    while (at < text.size() && is_ignored_inside(text[at])) ++at;
  };

  bool negative = false;
  skip_ignored();
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }

  std::string digits;    // significant digits, no leading zeros
  long point_shift = 0;  // power of ten to apply to the digits as an integer
  bool any_digit = false;
  bool seen_point = false;
  for (;;) {
    skip_ignored();
    if (at >= text.size()) break;
    char c = text[at];
    if (c >= '0' && c <= '9') {
      any_digit = true;
      if (digits.empty() && c == '0') {
        if (seen_point) --point_shift;
      } else if (static_cast<int>(digits.size()) < kSignificantDigits) {
        digits += c;
        if (seen_point) --point_shift;
      } else if (!seen_point) {
        ++point_shift;  // a digit beyond the eighteenth only moves the point
      }
      ++at;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      ++at;
    } else {
      break;
    }
  }

  long exponent = 0;
  if (any_digit || seen_point) {
    skip_ignored();
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
      ++at;
      skip_ignored();
      bool exponent_negative = false;
      if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        exponent_negative = text[at] == '-';
        ++at;
      }
      for (;;) {
        skip_ignored();
        if (at >= text.size() || text[at] < '0' || text[at] > '9') break;
        if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
        ++at;
      }
      if (exponent_negative) exponent = -exponent;
    }
  }

  double value = 0.0;
  if (!digits.empty()) {
    long scale = exponent + point_shift;
    if (scale == 0 && digits.size() <= kExactDigits) {
      // A whole number below 2^53 is exactly a double, as strtod would give it.
      std::uint64_t whole = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), whole);
      value = static_cast<double>(whole);
    } else {
      std::string literal = digits + "e" + std::to_string(scale);
      value = std::strtod(literal.c_str(), nullptr);
      if (std::isinf(value)) throw Failure(FailureCode::kOverflow);
    }
  }
  if (negative) value = -value;
  return apply_type_letter(text.substr(at), value);
}

Real to_real(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  // Halfway between the largest real and the next power of two.
  constexpr double kRoundsToInfinity = 3.4028235677973366e38;
  if (std::isnan(value) || std::fabs(value) >= kRoundsToInfinity) throw Failure(FailureCode::kOverflow);
  if (std::fabs(value) > kLargest) return static_cast<Real>(std::copysign(kLargest, value));
  return static_cast<Real>(value);
}

Integer real_to_integer(double value) {
  if (std::isnan(value)) throw Failure(FailureCode::kOverflow);
  double rounded = std::nearbyint(value);  // the default mode rounds halves to even
  if (rounded < -32768.0 || rounded > 32767.0) throw Failure(FailureCode::kOverflow);
  return static_cast<Integer>(rounded);
}

double whole_part(double value) { return std::floor(value); }

}  // namespace vestrel
