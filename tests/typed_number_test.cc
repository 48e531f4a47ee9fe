// Numbers typed by the sysop: selections and times used values.
#include "editor/typed_number.h"

#include "tests/test_util.h"

namespace vestrel {
namespace {

TEST(TypedValue, UnholdableNumberCountsAsNone) {
  EXPECT_EQ(typed_value("1e999"), 0);
  EXPECT_EQ(typed_value("40000%"), 0);
  EXPECT_EQ(typed_value(" 2x"), 2);
  EXPECT_EQ(typed_value("2.5"), 2.5);
}

struct IntegerCase {
  const char* text;
  std::optional<Integer> value;
};

class TypedInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(TypedInteger, RoundsHalvesToEvenAndRefusesOutOfRange) {
  SCOPED_TRACE(GetParam().text);
  EXPECT_EQ(typed_integer(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedInteger,
                         ::testing::Values(IntegerCase{"12.5", 12}, IntegerCase{"13.5", 14}, IntegerCase{"-2.5", -2},
                                           IntegerCase{"none", 0}, IntegerCase{"32767", 32767},
                                           IntegerCase{"32767.5", std::nullopt}, IntegerCase{"-32768.5", -32768},
                                           IntegerCase{"-32769", std::nullopt}, IntegerCase{"1e999", std::nullopt},
                                           IntegerCase{"&HFFFF", -1}),
                         testing::NamedBy<&IntegerCase::text>{});

struct BeginsCase {
  const char* text;
  bool number;
};

class BeginsWithNumber : public ::testing::TestWithParam<BeginsCase> {};

TEST_P(BeginsWithNumber, OnlyWhereTheRuleFindsDigits) {
  SCOPED_TRACE(GetParam().text);
  EXPECT_EQ(begins_with_number(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Texts, BeginsWithNumber,
                         ::testing::Values(BeginsCase{"7", true}, BeginsCase{" 12x", true}, BeginsCase{"- 5", true},
                                           BeginsCase{".5", true}, BeginsCase{"-.5", true}, BeginsCase{"&H1f", true},
                                           BeginsCase{"&o7", true}, BeginsCase{"&17", true}, BeginsCase{"abc", false},
                                           BeginsCase{"", false}, BeginsCase{"e5", false}, BeginsCase{"+", false},
                                           BeginsCase{"-.", false}, BeginsCase{"&HZ", false}, BeginsCase{"&8", false},
                                           BeginsCase{"&", false}),
                         testing::NamedBy<&BeginsCase::text>{});

}  // namespace
}  // namespace vestrel
