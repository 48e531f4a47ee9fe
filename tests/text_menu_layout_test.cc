// The text menu's door line: what the writer composes, the reader takes for a
// door line, so that nothing a door holds is read as a display code.
#include "common/text_menu_layout.h"

#include <algorithm>

#include "builder/menu_writer.h"
#include "common/display_codes.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

struct LayoutCase {
  const char* name;
  int number;
  int row;
  DoorRecord door;
};

class TextMenuLayout : public ::testing::TestWithParam<LayoutCase> {};

// The line reads as the edge, the aligning blanks, the row's colour, one
// piece of text from the number to the closing edge, and the edge again.
TEST_P(TextMenuLayout, WrittenDoorLineReadsAsOne) {
  const LayoutCase& c = GetParam();
  Text line = text_door_line(c.number, c.row, c.door);
  MenuReading reading = read_display_codes(line);
  ASSERT_FALSE(reading.problem);
  ASSERT_EQ(reading.pieces.size(), 6u) << testing::visible(line);
  const std::vector<Piece>& p = reading.pieces;
  EXPECT_EQ(p[0].bytes, "@0B@");
  EXPECT_EQ(p[2].kind, PieceKind::kColour);
  EXPECT_EQ(p[2].bytes, text_menu::row_colour(c.row));
  EXPECT_EQ(p[3].kind, PieceKind::kText);
  EXPECT_TRUE(p[3].bytes.starts_with(std::to_string(c.number) + " "));
  EXPECT_EQ(p[4].bytes, "@0B@");
  EXPECT_EQ(p[5].bytes, " \xB3");
  // The number ends in the third column of the box's interior.
  EXPECT_EQ(p[1].bytes.size() - 2 + std::to_string(c.number).size(), text_menu::kNumberWidth);
}

DoorRecord door(std::string name, std::string user, std::string date, std::string time) {
  return {std::move(name), std::move(user), 7, "NAR", std::move(date), std::move(time)};
}

INSTANTIATE_TEST_SUITE_P(
    Doors, TextMenuLayout,
    ::testing::Values(
        LayoutCase{"Plain", 1, 1, door("Chess", "Ann Caller", "03-03", "10:41")},
        LayoutCase{"EvenRow", 42, 2, door("Chess", "Ann Caller", "03-03", "10:41")},
        LayoutCase{"DoorHundred", 100, 10, door("Chess", "Ann Caller", "03-03", "10:41")},
        LayoutCase{"NoDateNorTime", 9, 9, door("Chess", "Ann Caller", "", "")},
        LayoutCase{"LongDateAndTimeCut", 10, 10, door("Chess", "Ann Caller", "12-05-1994", "22:17:59")},
        LayoutCase{"NamesSpellingCodes", 7, 7, door("@CLS@@PAUSE@@0C@ <b>", "@FIRST@ @LEFT@ @0B@ \xB3", "1-2", "3:4")},
        LayoutCase{"NameSpellingTheEdgeAtItsEnd", 3, 3,
                   door("xxxxxxxxxxxxxxxxxxxx@0B@ \xB3", "@0B@ \xB3", "12-05", "22:17")},
        LayoutCase{"LongestFields", 55, 5, door(std::string(40, 'N'), std::string(40, 'U'), "12-05", "22:17")}),
    [](const auto& info) { return std::string(info.param.name); });

// The reader's bounds are what the writer can write: the shortest and the
// longest door line and nothing outside them.
TEST(TextMenuLayout, FieldBoundsAreTheWritersShortestAndLongest) {
  Text shortest = text_door_line(5, 5, door("", "", "", ""));
  Text longest = text_door_line(5, 5, door("", "", "12-05-1994", "22:17:59"));
  std::size_t around = text_menu::kBoxEdge.size() * 2 + 2 + text_menu::kOddRowColour.size() + 1 + 1;
  EXPECT_EQ(shortest.size() - around, text_menu::kShortestFields);
  EXPECT_EQ(longest.size() - around, text_menu::kLongestFields);
  // One column more than the longest is no door line, so its codes are codes.
  Text too_long = longest;
  too_long.insert(too_long.size() - text_menu::kBoxEdge.size(), "@CLS@");
  std::vector<Piece> pieces = read_display_codes(too_long).pieces;
  EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(),
                          [](const Piece& piece) { return piece.kind == PieceKind::kClearScreen; }));
}

}  // namespace
}  // namespace vestrel
