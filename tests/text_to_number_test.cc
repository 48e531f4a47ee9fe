// Text to number: decimals with blanks inside and exponents, &H and &O,
// type letters, the 18-digit limit, and the narrowing to a real or an integer.
#include "common/text_to_number.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using namespace std::string_literals;

struct Row {
  std::string text;
  double value;
};

TEST(TextToNumber, Values) {
  const std::vector<Row> rows = {
      {"05", 5},
      {"5 ", 5},
      {"14400", 14400},
      {"1,234", 1},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"   ", 0},
      {"-7", -7},
      {"+7", 7},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1E3", 1000},
      {"1e3", 1000},
      {"2d2", 200},
      {"2D-2", 0.02},
      {"1E+2", 100},
      {"1.5E1", 15},
      {"1 2", 12},
      {"1E", 1},
      {"1E+", 1},
      {"1 E 2", 100},
      {" \t\n42", 42},
      {"4\r\n2", 42},
      {"- 5", -5},
      {"1.2.3", 1.2},
      {"0.000125", 0.000125},
      {"000", 0},
      {"1e5x", 1e5},
      {"12east", 12},
      {".", 0},
      {"-", 0},
      {"&HFF", 255},
      {"&hff", 255},
      {"&HFFFF", -1},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&H10000", 65536},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&178", 15},
      {"&H", 0},
      {"&H F", 0},
      {" &HFF", 255},
      {"&HFG", 15},
      {"&", 0},
      {"5!", 5},
      {"5#", 5},
      {"1.5#", 1.5},
      {"5%", 5},
      {"-32768%", -32768},
      {"32767%", 32767},
      {"7&", 7},
      {"2147483647&", 2147483647.0},
      {"-2147483648&", -2147483648.0},
      {"&HFF&", 255},
      {"1E-400", 0},
      {"1E308", 1e308},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("text \"" + testing::visible(row.text) + "\"");
    EXPECT_DOUBLE_EQ(text_to_number(row.text), row.value);
  }
}

struct FailureRow {
  std::string text;
  FailureCode code;
};

TEST(TextToNumber, Failures) {
  const std::vector<FailureRow> rows = {
      {"32768%", FailureCode::kTypeMismatch},
      {"40000%", FailureCode::kTypeMismatch},
      {"-32769%", FailureCode::kTypeMismatch},
      {"1.5&", FailureCode::kTypeMismatch},
      {"2147483648&", FailureCode::kTypeMismatch},
      {"-2147483649&", FailureCode::kTypeMismatch},
      {"1E309", FailureCode::kOverflow},
      {"-1D400", FailureCode::kOverflow},
      {"99999999999999999999E300", FailureCode::kOverflow},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("text \"" + row.text + "\"");
    EXPECT_FAILURE(static_cast<int>(row.code), text_to_number(row.text));
  }
}

// Only the first 18 significant digits count; further ones only move the point.
TEST(TextToNumber, EighteenSignificantDigits) {
  // The 19th digit would round this up to the next double.
  EXPECT_EQ(text_to_number("3024245929359144704"), 3024245929359144700.0);
  // Past the halfway point between 1 and the next double only from the 19th digit on.
  EXPECT_EQ(text_to_number("1.0000000000000001110223024625156541"), 1.0);
  EXPECT_EQ(text_to_number("1234567890123456789012"), 1.23456789012345678e21);
  // Leading zeros are not significant.
  EXPECT_EQ(text_to_number("0.0000000000000000000012345"), 1.2345e-21);
  EXPECT_EQ(text_to_number("000000000000000000001"), 1.0);
}

// Whole numbers of up to 15 digits are taken as integers, the rest through
// strtod: both must give the double strtod gives for the same digits.
TEST(TextToNumber, WholeNumbersAsStrtodReadsThem) {
  // The last five lie around the largest whole number taken as an integer.
  const std::vector<std::string> rows = {"0",
                                         "7",
                                         "-7",
                                         "-0",
                                         "32767",
                                         "007",
                                         "1 2 3",
                                         "12.",
                                         "12.0",
                                         "1.5",
                                         "15E1",
                                         "150E-1",
                                         "999999999999999",
                                         "1000000000000000",
                                         "9007199254740993",
                                         "123456789012345678",
                                         "100000000000000000000"};
  for (const std::string& row : rows) {
    SCOPED_TRACE(row);
    std::string digits;
    for (char c : row) {
      if (c != ' ') digits += c;
    }
    EXPECT_EQ(text_to_number(row), std::strtod(digits.c_str(), nullptr));
  }
}

struct IntegerRow {
  double value;
  Integer integer;
};

TEST(RealToInteger, NearestWithHalvesToEven) {
  const std::vector<IntegerRow> rows = {
      {2.5, 2},         {3.5, 4},         {-2.5, -2},         {-3.5, -4},         {0.5, 0},
      {1.5, 2},         {-0.5, 0},        {2.4999, 2},        {2.7, 3},           {-2.7, -3},
      {32767.0, 32767}, {32767.4, 32767}, {-32768.5, -32768}, {-32768.0, -32768}, {0.0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(real_to_integer(row.value), row.integer);
  }
}

TEST(RealToInteger, OutsideTheRangeIsOverflow) {
  for (double value : {32767.5, 32768.0, -32768.6, -32769.0, 40000.0, 1e30}) {
    SCOPED_TRACE(value);
    EXPECT_FAILURE(6, real_to_integer(value));
  }
}

TEST(ToReal, RoundsToSinglePrecision) {
  EXPECT_EQ(to_real(0.1), 0.1f);
  EXPECT_EQ(to_real(text_to_number("16777217")), 16777216.0f);
  EXPECT_EQ(to_real(-2.5), -2.5f);
  EXPECT_EQ(to_real(3.4028235e38), 3.4028235e38f);
  EXPECT_EQ(to_real(1e-50), 0.0f);
}

TEST(ToReal, BeyondTheRealRangeIsOverflow) {
  for (double value : {1e39, -1e39, 3.5e38}) {
    SCOPED_TRACE(value);
    EXPECT_FAILURE(6, to_real(value));
  }
}

TEST(WholePart, RoundsTowardMinusInfinity) {
  EXPECT_EQ(whole_part(2.7), 2.0);
  EXPECT_EQ(whole_part(-2.5), -3.0);
  EXPECT_EQ(whole_part(3.0), 3.0);
}

}  // namespace
}  // namespace vestrel
