// Numbers as text: the sign position, seven significant digits of a real,
// the plain and exponent forms, and the trailing blank of a printed number.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

struct IntegerRow {
  Integer value;
  std::string text;
};

TEST(NumberText, Integers) {
  const std::vector<IntegerRow> rows = {
      {5, " 5"},         {-5, "-5"},         {0, " 0"},  {12, " 12"}, {100, " 100"},
      {32767, " 32767"}, {-32768, "-32768"}, {-1, "-1"}, {10, " 10"}, {1000, " 1000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(number_to_text(row.value), row.text);
    EXPECT_EQ(printed_number(row.value), row.text + " ");
    EXPECT_EQ(trimmed_number_text(row.value), row.text.substr(row.text[0] == ' ' ? 1 : 0));
  }
}

struct RealRow {
  const char* name;
  Real value;
  std::string text;
};

TEST(NumberText, Reals) {
  const std::vector<RealRow> rows = {
      {"five", 5.0f, " 5"},
      {"minus five", -5.0f, "-5"},
      {"zero", 0.0f, " 0"},
      {"minus zero", -0.0f, " 0"},
      {"five and a half", 5.5f, " 5.5"},
      {"a half", 0.5f, " .5"},
      {"a quarter", 0.25f, " .25"},
      {"hundred", 100.0f, " 100"},
      {"seven digits", 1234567.0f, " 1234567"},
      {"seven nines", 9999999.0f, " 9999999"},
      {"minus seven digits", -1234567.0f, "-1234567"},
      {"whole with zeros", 5000.0f, " 5000"},
      {"eight digits", 12345678.0f, " 1.234568E+07"},
      {"half rounds up in the eighth digit", 1234567.5f, " 1234568"},
      {"ten million", 10000000.0f, " 1E+07"},
      {"a thousandth", 0.001f, " .001"},
      {"ten to the minus seven", 0.0000001f, " .0000001"},
      {"ten to the minus eight", 0.00000001f, " 1E-08"},
      {"small with four digits", 0.00001234f, " 1.234E-05"},
      {"negative small", -0.00000015f, "-1.5E-07"},
      {"a tenth, not exact in binary", 0.1f, " .1"},
      {"a third", 1.0f / 3.0f, " .3333333"},
      {"two thirds rounds up", 2.0f / 3.0f, " .6666667"},
      {"seven digits after a point", 1.234567f, " 1.234567"},
      {"digits on both sides", 123.456f, " 123.456"},
      {"trailing zeros before the point", 1200000.0f, " 1200000"},
      {"eight digits with trailing zeros", 12000000.0f, " 1.2E+07"},
      {"large", 1.0e20f, " 1E+20"},
      {"largest real", 3.4028235e38f, " 3.402823E+38"},
      {"seven nines and a 5 carry to a plain form", 9.999999974752427e-07f, " .000001"},
      {"seven nines and exactly 5 carry to an exponent form", 9.99999950273831e-33f, " 1E-32"},
      {"seven nines and a 7 carry one place higher", 99999997952.0f, " 1E+11"},
      {"carry into the plain form's last place", 9.999999747378752e-05f, " .0001"},
      {"plain form limit: n + e of 7", 0.1234567f, " .1234567"},
      {"smallest subnormal", 1.4e-45f, " 1.401298E-45"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(number_to_text(row.value), row.text);
  }
}

TEST(NumberText, PrintedRealHasTrailingBlank) {
  EXPECT_EQ(printed_number(5.5f), " 5.5 ");
  EXPECT_EQ(printed_number(100.0f), " 100 ");
  EXPECT_EQ(printed_number(0.25f), " .25 ");
  EXPECT_EQ(printed_number(12345678.0f), " 1.234568E+07 ");
  EXPECT_EQ(printed_number(-1.5f), "-1.5 ");
}

TEST(NumberText, PrintedNumberFollowedByText) {
  EXPECT_EQ(printed_number(Real{5}) + " Doors Read.", " 5  Doors Read.");
}

TEST(NumberText, TrimmedReals) {
  EXPECT_EQ(trimmed_number_text(5.0f), "5");
  EXPECT_EQ(trimmed_number_text(-5.0f), "-5");
  EXPECT_EQ(trimmed_number_text(5.5f), "5.5");
  EXPECT_EQ(trimmed_number_text(0.5f), ".5");
  EXPECT_EQ(trimmed_number_text(0.0f), "0");
  EXPECT_EQ(trimmed_number_text(12345678.0f), "1.234568E+07");
}

}  // namespace
}  // namespace vestrel
