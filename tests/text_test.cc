// The text operations: bytes as they stand, counts that fail with 5, and
// comparison of unsigned bytes.
#include "common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using namespace std::string_literals;

TEST(Text, UpperCaseTouchesOnlyAToZ) {
  EXPECT_EQ(upper_case("abc xyz"), "ABC XYZ");
  EXPECT_EQ(upper_case("Az09`{@[/nr"), "AZ09`{@[/NR");
  EXPECT_EQ(upper_case("\x82\x81\xa4"), "\x82\x81\xa4");  // e acute, u umlaut, n tilde
  EXPECT_EQ(upper_case("a\0b"s), "A\0B"s);
  EXPECT_EQ(upper_case(""), "");
}

TEST(Text, LeftTrimRemovesBlanksOnly) {
  EXPECT_EQ(left_trim("  a b  "), "a b  ");
  EXPECT_EQ(left_trim("\ta"), "\ta");
  EXPECT_EQ(left_trim(" \ta"), "\ta");
  EXPECT_EQ(left_trim("   "), "");
  EXPECT_EQ(left_trim(""), "");
}

TEST(Text, LeftPart) {
  EXPECT_EQ(left_part("Chess", 3), "Che");
  EXPECT_EQ(left_part("Chess", 0), "");
  EXPECT_EQ(left_part("Chess", 5), "Chess");
  EXPECT_EQ(left_part("Chess", 99), "Chess");
  EXPECT_FAILURE(5, left_part("Chess", -1));
}

struct MiddleRow {
  long start;
  long length;
  std::string part;
};

TEST(Text, MiddlePart) {
  const std::vector<MiddleRow> rows = {
      {1, 3, "Che"}, {2, 2, "he"}, {4, 99, "ss"}, {5, 1, "s"}, {6, 1, ""}, {99, 1, ""}, {1, 0, ""}, {3, 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.start) + "," + std::to_string(row.length));
    EXPECT_EQ(middle_part("Chess", row.start, row.length), row.part);
  }
  EXPECT_FAILURE(5, middle_part("Chess", 0, 1));
  EXPECT_FAILURE(5, middle_part("Chess", -3, 1));
  EXPECT_FAILURE(5, middle_part("Chess", 1, -1));
}

struct PositionRow {
  std::string text;
  std::string sought;
  long position;
};

TEST(Text, PositionOf) {
  const std::vector<PositionRow> rows = {
      {"abcabc", "c", 3}, {"abcabc", "bc", 2}, {"abc", "d", 0}, {"abc", "abcd", 0},
      {"abc", "", 1},     {"", "", 0},         {"", "a", 0},    {"x ** OFF LINE ** y", "** OFF LINE **", 3},
      {"ABC", "b", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("\"" + row.text + "\" / \"" + row.sought + "\"");
    EXPECT_EQ(position_of(row.text, row.sought), row.position);
  }
}

struct CompareRow {
  std::string a;
  std::string b;
  int sign;
};

TEST(Text, CompareUnsignedBytesThenLength) {
  const std::vector<CompareRow> rows = {
      {"abc", "abc", 0}, {"abc", "abd", -1}, {"b", "abc", 1}, {"ab", "abc", -1},
      {"abc", "ab", 1},  {"", "", 0},        {"", "a", -1},   {"\x82", "z", 1},  // above 127 sorts after ASCII
      {"z", "\xff", -1}, {"A", "a", -1},     {"a", "A", 1},   {"a\0"s, "a", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("\"" + testing::visible(row.a) + "\" vs \"" + testing::visible(row.b) + "\"");
    int result = compare(row.a, row.b);
    EXPECT_EQ((result > 0) - (result < 0), row.sign);
  }
}

TEST(Text, Join) {
  EXPECT_EQ(join("Door", " 5"), "Door 5");
  EXPECT_EQ(join("", ""), "");
  EXPECT_EQ(join(std::string(32766, 'x'), "y").size(), 32767u);
  EXPECT_FAILURE(5, join(std::string(32767, 'x'), "y"));
  EXPECT_FAILURE(5, join(std::string(20000, 'x'), std::string(20000, 'y')));
}

TEST(Text, Blanks) {
  EXPECT_EQ(blanks(0), "");
  EXPECT_EQ(blanks(3), "   ");
  EXPECT_EQ(blanks(32767).size(), 32767u);
  EXPECT_FAILURE(5, blanks(-1));
  EXPECT_FAILURE(5, blanks(32768));
}

TEST(Text, FitThree) {
  EXPECT_EQ(fit_three(""), "   ");
  EXPECT_EQ(fit_three("N"), "N  ");
  EXPECT_EQ(fit_three("AR"), "AR ");
  EXPECT_EQ(fit_three("NAR"), "NAR");
  EXPECT_EQ(fit_three("NARX"), "NAR");
  EXPECT_EQ(fit_three(" A "), " A ");
}

}  // namespace
}  // namespace vestrel
