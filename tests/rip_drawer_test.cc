// RIP pages drawn as RIPterm 1.54 draws them: pixel for pixel against its own
// pictures, the button's parts, and bad input drawn as far as it goes.
#include "viewer/rip_drawer.h"

#include <string>
#include <vector>

#include "tests/rip_pictures.h"
#include "tests/test_util.h"
#include "viewer/rip_forms.h"

namespace vestrel {
namespace {

using testing::Screen;

std::string fixture(const std::string& name) {
  return testing::read_file(std::string(VESTREL_FIXTURES) + "/rip/" + name);
}

// A region left out of the comparison, corners included.
struct Region {
  const char* what;
  Box box;
};

bool inside(const Box& box, int x, int y) { return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1; }

struct Reference {
  const char* name;
  std::vector<Region> left_out;
};

// Where a DOS terminal's picture holds what no RIP line put there, or what
// this drawer cannot match: the title's stroked letters (Hershey's, not the
// terminal's), the terminal's mouse pointer and its own status bar.
const Region kTitle{"title's stroked letters", {250, 16, 317, 30}};
const Region kStatusBar{"terminal's status bar", {0, 336, 639, 349}};

const Reference kReferences[] = {
    {"hundred-page1", {kTitle, {"mouse pointer", {320, 100, 330, 115}}, kStatusBar}},
    {"sample-page2", {kTitle, {"mouse pointer", {321, 101, 328, 114}}, kStatusBar}},
};

class RipReference : public ::testing::TestWithParam<Reference> {};

TEST_P(RipReference, MatchesTheTerminalsPictureOutsideTheRegionsLeftOut) {
  const Reference& reference = GetParam();
  std::optional<Screen> terminal =
      testing::read_png_colours(std::string(VESTREL_FIXTURES) + "/rip/" + reference.name + ".png");
  ASSERT_TRUE(terminal.has_value());
  RipWarnings warnings;
  std::vector<DrawnPage> pages = draw_rip_menu(fixture(std::string(reference.name) + ".rip"), warnings);
  ASSERT_EQ(pages.size(), 1u);
  Screen drawn = testing::colours_of(pages[0].canvas);

  int differing = 0, compared = 0;
  std::string first;
  for (int y = 0; y < kRipHeight; ++y) {
    for (int x = 0; x < kRipWidth; ++x) {
      bool left_out = false;
      for (const Region& region : reference.left_out) left_out = left_out || inside(region.box, x, y);
      if (left_out) continue;
      ++compared;
      std::size_t i = static_cast<std::size_t>(y * kRipWidth + x);
      if (drawn[i] == (*terminal)[i]) continue;
      if (differing++ == 0) {
        first = "(" + std::to_string(x) + "," + std::to_string(y) + ") drawn " + std::to_string(drawn[i]) +
                ", terminal " + std::to_string((*terminal)[i]);
      }
    }
  }
  EXPECT_EQ(differing, 0) << "first at " << first;
  EXPECT_GT(compared, kRipWidth * 330);
  // Each region left out holds something of the terminal's own there.
  for (const Region& region : reference.left_out) {
    bool drawn_there = false;
    for (int y = region.box.y0; y <= region.box.y1; ++y) {
      for (int x = region.box.x0; x <= region.box.x1; ++x) {
        drawn_there = drawn_there || (*terminal)[static_cast<std::size_t>(y * kRipWidth + x)] != 0;
      }
    }
    EXPECT_TRUE(drawn_there) << region.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, RipReference, ::testing::ValuesIn(kReferences), [](const auto& info) {
  std::string name(info.param.name);
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
});

// The stroked title the regions leave out is drawn, and inside its region.
TEST(RipDrawer, StrokedTitleStaysInsideItsRegion) {
  RipWarnings warnings;
  std::vector<DrawnPage> pages =
      draw_rip_menu("!|w0000271610|v0000HR9P|*|1K|Y01000200|c0F|=00000001|W00\r\n!|@6Y0AVestrel\r\n", warnings);
  ASSERT_EQ(pages.size(), 1u);
  int inside_region = 0;
  for (int y = 0; y < kRipHeight; ++y) {
    for (int x = 0; x < kRipWidth; ++x) {
      if (pages[0].canvas.at(x, y) == 0) continue;
      ASSERT_TRUE(inside(kTitle.box, x, y)) << "at (" << x << "," << y << ")";
      ++inside_region;
    }
  }
  EXPECT_GT(inside_region, 200);
}

DrawnPage drawn(const std::string& rip, RipWarnings& warnings) {
  std::vector<DrawnPage> pages = draw_rip_menu(rip, warnings);
  EXPECT_EQ(pages.size(), 1u);
  return std::move(pages.front());
}

constexpr std::string_view kHeader = "!|*|Y00000100\r\n";

struct ButtonCase {
  const char* what;
  std::string style;   // the "|1B" command's parameters
  std::string button;  // the "|1U" command's parameters
  // (x, y, colour) that must show
  std::vector<std::array<int, 3>> pixels;
};

// Door button style: chisel, white label; exit style: bevel 3, corners 7.
const ButtonCase kButtons[] = {
    {"chisel groove of a 20-pixel button",
     "00000200ZY030F080F080100020B07000000",
     "0K28H82S0W00<>Go<>S9^M",
     {{20, 80, 1},
      {619, 99, 1},
      {620, 80, 0},
      {20, 100, 0},
      {23, 82, 8},
      {616, 82, 8},
      {23, 97, 8},
      {24, 97, 15},
      {616, 97, 15},
      {24, 83, 15},
      {615, 96, 8},
      {615, 83, 15},
      {25, 96, 8}}},
    {"bevel outside the surface with corner colour on the diagonals",
     "00000201DY030F080F080900020B07000000",
     "0K8M5U961X00<>Exit Doors<>S^M",
     {{20, 310, 9},
      {209, 329, 9},
      {17, 307, 7},
      {18, 307, 15},
      {17, 320, 15},
      {19, 320, 15},
      {210, 320, 8},
      {212, 320, 8},
      {100, 307, 15},
      {100, 332, 8},
      {212, 307, 7},
      {212, 308, 8},
      {210, 307, 15},
      {17, 332, 7},
      {18, 332, 8},
      {210, 330, 7},
      {213, 320, 0},
      {16, 320, 0}}},
    {"hotkey letter in the underline colour",
     "00000201DY030F080F080900020B07000000",
     "0K8M5U961X00<>Exit Doors<>S^M",
     // "E" at x 75, y 316: its top row is all set, "x" follows in white.
     {{75, 316, 11}, {81, 316, 11}, {75, 322, 11}, {84, 318, 15}}},
    {"label drop shadow below and right",
     "00000200100304080F080100000B07000000",
     "0A0A2S0U0000<>I<>",
     {{52, 16, 4}, {55, 16, 4}, {55, 17, 8}, {56, 17, 8}, {53, 17, 4}}},
};

class RipButtonParts : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(RipButtonParts, ShowWhereTheStyleSays) {
  const ButtonCase& c = GetParam();
  RipWarnings warnings;
  DrawnPage page = drawn(std::string(kHeader) + "!|1B" + c.style + "|1U" + c.button + "\r\n", warnings);
  for (const auto& [x, y, colour] : c.pixels) {
    EXPECT_EQ(page.canvas.at(x, y), colour) << "at (" << x << "," << y << ")";
  }
  EXPECT_TRUE(warnings.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Styles, RipButtonParts, ::testing::ValuesIn(kButtons), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(RipDrawer, ButtonsAfterTheLastDeleteOfMouseFieldsAreKept) {
  RipWarnings warnings;
  DrawnPage page = drawn("!|1U000010100X00<>Old<>A^M|1K|1U202030302H00<>New<>B^M|1U404050500000\r\n", warnings);
  ASSERT_EQ(page.buttons.size(), 2u);
  EXPECT_EQ(page.buttons[0].label, "New");
  EXPECT_EQ(page.buttons[0].host_command, "B^M");
  EXPECT_EQ(page.buttons[0].hotkey, 'Y');
  EXPECT_EQ(page.buttons[0].rect.x0, 72);
  EXPECT_EQ(page.buttons[0].rect.y1, 108);
  EXPECT_EQ(page.buttons[1].label, "");  // no text at all: no label, no host command
}

TEST(RipDrawer, TextAtAPlaceInTheViewportAndClippedToIt) {
  RipWarnings warnings;
  // Viewport (100,100)-(107,107): the text at (0,0) of it shows only its first glyph.
  DrawnPage page = drawn("!|*|v2S2S2Z2Z|c0E|@0000HI\r\n", warnings);
  Screen screen = testing::colours_of(page.canvas);
  EXPECT_EQ(testing::text_fault(screen, 100, 100, "H", 14, 0), "");
  for (int y = 0; y < kRipHeight; ++y) {
    for (int x = 0; x < kRipWidth; ++x) {
      if (x >= 100 && x <= 107 && y >= 100 && y <= 107) continue;
      ASSERT_EQ(page.canvas.at(x, y), 0) << "at (" << x << "," << y << ")";
    }
  }
}

TEST(RipDrawer, UnknownCommandsSkippedWithOneWarningEach) {
  RipWarnings warnings;
  DrawnPage page = drawn("!|L00001010|L10101515|R00002020|c0F|@0000A\r\n", warnings);
  EXPECT_EQ(warnings.messages(),
            (std::vector<std::string>{"RIP command |L is not drawn: skipped", "RIP command |R is not drawn: skipped"}));
  EXPECT_EQ(testing::text_fault(testing::colours_of(page.canvas), 0, 0, "A", 15, 0), "");
}

struct BadCase {
  const char* what;
  std::string rip;
  std::string warning;  // one of the warnings; empty for none
};

std::vector<BadCase> bad_cases() {
  return {
      {"garbage numbers", "!|c#?|@!!00x\r\n", "RIP command |c has a number that is not base 36: taken as 0"},
      {"cut inside a button", "!|1U0K78H8", "RIP command |1U cut short: drawn as far as it goes"},
      {"out-of-range coordinates", "!|1B00000201DY030F080F080900020B07000000|1UZZZZ0000AA00<>Far<>X\r\n!|@ZZZZfar\r\n",
       ""},
      {"absurd font size", "!|Y0000ZZ00|@0000big|Y0100ZZ00|@0000bigger|Y0001ZZ00|@AAAAup|Y0101ZZ00|@AAAAup\r\n", ""},
      {"absurd bevel", "!|1B00000201DYZZ0F080F080900020B07000000|1U5050A0A00000<>x<>\r\n", ""},
      {"ten-megabyte line", "!|@0000" + std::string(10 * 1024 * 1024, 'W') + "\r\n", ""},
      {"ten-megabyte label", "!|1U0000HR9P0000<><>" + std::string(10 * 1024 * 1024, 'M') + "<>\r\n", ""},
  };
}

TEST(RipDrawer, BadInputIsDrawnAsFarAsItGoes) {
  for (const BadCase& c : bad_cases()) {
    SCOPED_TRACE(c.what);
    RipWarnings warnings;
    std::vector<DrawnPage> pages = draw_rip_menu(c.rip, warnings);
    ASSERT_EQ(pages.size(), 1u);
    for (std::uint8_t pixel : pages[0].canvas.pixels()) ASSERT_LT(pixel, kColours);
    if (!c.warning.empty()) {
      EXPECT_NE(std::find(warnings.messages().begin(), warnings.messages().end(), c.warning),
                warnings.messages().end());
    }
  }
}

// The reference page cut at every seventh byte: each part draws as one page.
TEST(RipDrawer, PageCutAnywhereDrawsWithoutFault) {
  std::string rip = fixture("hundred-page1.rip");
  for (std::size_t cut = 0; cut <= rip.size(); cut += 7) {
    RipWarnings warnings;
    std::vector<DrawnPage> pages = draw_rip_menu(std::string_view(rip).substr(0, cut), warnings);
    ASSERT_EQ(pages.size(), 1u) << cut;
  }
}

struct HostCase {
  std::string written;
  std::string sent;
};

TEST(HostCommand, CaretCodesBecomeTheirBytes) {
  const HostCase table[] = {
      {"S1^M", "S1\r"}, {"S^M ^M", "S\r \r"}, {"SL`M", "SL\r"},
      {"x^m", "x\r"},   {"C^", "C^"},         {"^^", "^"},
      {"^^M", "^M"},    {"^[[A", "\x1b[A"},   {"^@", std::string(1, '\0')},
      {"a^1", "a^1"},
  };
  for (const HostCase& row : table) {
    SCOPED_TRACE(row.written);
    EXPECT_BYTES_EQ(row.sent, host_command_bytes(row.written));
  }
}

}  // namespace
}  // namespace vestrel
