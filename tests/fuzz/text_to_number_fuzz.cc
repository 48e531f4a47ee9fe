// Text to number on any bytes: a finite value or failure 6 or 13, and the
// narrowing of that value to a real and to an integer.
#include <cmath>
#include <cstdint>
#include <string>

#include "common/number_text.h"
#include "common/text_to_number.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;
using vestrel::fuzz::check_failure_in;

namespace {

void check_narrowing(double value) {
  try {
    Real real = to_real(value);
    FUZZ_CHECK(std::isfinite(real));
    // Printed to seven significant digits, the real reads back within half a unit of the seventh.
    double back = text_to_number(number_to_text(real));
    FUZZ_CHECK(std::fabs(back - real) <= std::fabs(static_cast<double>(real)) * 5.0000001e-7);
  } catch (const Failure& failure) {
    check_failure_in(failure, {FailureCode::kOverflow});
    FUZZ_CHECK(std::fabs(value) > 3.4e38);
  }

  try {
    Integer integer = real_to_integer(value);
    FUZZ_CHECK(std::fabs(integer - value) <= 0.5);
    // Halves go to the even neighbour.
    if (std::fabs(integer - value) == 0.5) FUZZ_CHECK(integer % 2 == 0);
    FUZZ_CHECK(text_to_number(number_to_text(integer)) == integer);
  } catch (const Failure& failure) {
    check_failure_in(failure, {FailureCode::kOverflow});
    FUZZ_CHECK(value >= 32767.5 || value < -32768.5);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::as_text(data, size);
  double value;
  try {
    value = text_to_number(text);
  } catch (const Failure& failure) {
    check_failure_in(failure, {FailureCode::kOverflow, FailureCode::kTypeMismatch});
    return 0;
  }
  FUZZ_CHECK(std::isfinite(value));

  // Blanks, tabs and line feeds in front change nothing.
  std::string padded = " \t\n " + std::string(text);
  FUZZ_CHECK(text_to_number(padded) == value);

  check_narrowing(value);
  return 0;
}
