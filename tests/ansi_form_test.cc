// The ANSI form: what each display code becomes, and a whole menu page by
// page on a model screen.
#include "common/ansi_form.h"

#include "common/channels.h"
#include "common/door_list.h"
#include "common/file_system.h"
#include "tests/ansi_screen.h"
#include "tests/test_util.h"
#include "viewer/caller_values.h"

namespace vestrel {
namespace {

struct AnsiCase {
  const char* name;
  std::string menu;
  bool keep_pause;
  bool fill;
  std::string ansi;
};

class AnsiForm : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiForm, WritesWhatTheCodesMean) {
  const AnsiCase& c = GetParam();
  ShowRules rules;
  rules.keep_pause_codes = c.keep_pause;
  rules.fill = c.fill;
  rules.caller = CallerValues{"Walter", "45"};
  EXPECT_BYTES_EQ(c.ansi, ansi_form(read_display_codes(c.menu).pieces, rules));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, AnsiForm,
    ::testing::Values(
        AnsiCase{"BrightAsBold", "@0B@a@0B@b@1E@c", false, false, "\x1b[0;1;36;40mab\x1b[0;1;33;44mc\x1b[0m"},
        AnsiCase{"DarkColours", "@07@a@34@b", false, false, "\x1b[0;37;40ma\x1b[0;31;46mb\x1b[0m"},
        AnsiCase{"BrightBackgroundAsBlink", "@F0@a", false, false, "\x1b[0;5;30;47ma\x1b[0m"},
        AnsiCase{"NoColourNoReset", "a\r\n", false, false, "a\r\n"},
        AnsiCase{"ClearScreen", "a@CLS@b@cls@", false, false, "a\x1b[2J\x1b[Hb\x1b[2J\x1b[H"},
        AnsiCase{"LineEndsBecomeCrLf", "a\nb\r\nc", false, false, "a\r\nb\r\nc"},
        // Lines of screen controls alone take no row; the pause and no-pause codes go.
        AnsiCase{"PageCodesDropped", "@0B@ @CLS@\r\n@NOPAUSE@\r\nx\r\n@PAUSE@\r\n@0B@ @CLS@\r\n@NOPAUSE@\r\ny\r\n",
                 false, false, "\x1b[0;1;36;40m \x1b[2J\x1b[Hx\r\n \x1b[2J\x1b[Hy\r\n\x1b[0m"},
        AnsiCase{"PageCodesKept", "@NOPAUSE@\r\nx\r\n@PAUSE@\r\n", true, false, "@NOPAUSE@\r\nx\r\n@PAUSE@\r\n"},
        AnsiCase{"PauseWithTextKeepsItsLine", "a@PAUSE@b\r\n", false, false, "ab\r\n"},
        AnsiCase{"EmptyLinesStay", "\r\n\r\n", false, false, "\r\n\r\n"},
        AnsiCase{"MacrosKept", "@FIRST@ has @LEFT@", false, false, "@FIRST@ has @LEFT@"},
        AnsiCase{"MacrosFilled", "@first@ has @LEFT@", false, true, "Walter has 45"},
        AnsiCase{"NoCodeStaysText", "@ABC@ @0G@ me@host", false, false, "@ABC@ @0G@ me@host"},
        // No byte of the menu can start a sequence of its own on the caller's terminal.
        AnsiCase{"ControlBytesCannotAct", "a\x1b[2J\x07\x08\rb\x7f\xdb", false, false, "a?[2J???b\x7f\xdb"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiForm, FilledValuesStayText) {
  ShowRules rules;
  rules.fill = true;
  rules.caller = CallerValues{"\x1b[31m@CLS@<b>", "@PAUSE@"};
  EXPECT_BYTES_EQ("?[31m@CLS@<b> @PAUSE@", ansi_form(read_display_codes("@FIRST@ @LEFT@").pieces, rules));
}

// A menu of eleven doors with the clear-screen option, as vestrel wrote it,
// against its door list: two screens, each line where and in the colour
// that its display codes put it.
TEST(AnsiForm, MenuPageByPage) {
  Channels channels(system_file_system());
  DoorList doors = read_door_list(channels, testing::fixture_path("menus/clear_screen.dat"));
  ASSERT_EQ(doors.count, 11);
  std::string menu = testing::fixture("menus/clear_screen.bbs");
  testing::PlayedScreen screen = testing::play_ansi(ansi_form(read_display_codes(menu).pieces, ShowRules{}));
  EXPECT_TRUE(screen.problems.empty()) << screen.problems.front();
  ASSERT_EQ(screen.pages.size(), 2u);

  const std::string box_top = " \xDA" + std::string(73, '\xC4') + "\xBF";
  const std::string separator = " \xC3" + std::string(73, '\xC4') + "\xB4";
  const std::string box_bottom = " \xC0" + std::string(73, '\xC4') + "\xD9";
  const char* cyan = "11/0";
  for (std::size_t p = 0; p < 2; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const testing::ScreenPage& page = screen.pages[p];
    int doors_on_page = p == 0 ? 10 : 1;
    EXPECT_EQ(page.text(0), box_top);
    EXPECT_EQ(page.colour(0, 1), cyan);
    EXPECT_EQ(page.text(1).substr(0, 2), " \xB3");
    // Interior column c of the box stands in screen column c + 1 (from 0).
    EXPECT_EQ(page.text(1).find("The VESTREL"), 28u);
    EXPECT_EQ(page.colour(1, 28), "12/0");
    EXPECT_EQ(page.text(2).find("Nographics"), 57u);
    EXPECT_EQ(page.colour(2, 57), "14/0");
    EXPECT_EQ(page.text(3).find("Ansi"), 57u);
    EXPECT_EQ(page.text(4).find("## Door NAME"), 3u);
    EXPECT_EQ(page.colour(4, 75), cyan);
    EXPECT_EQ(page.text(5), separator);
    for (int row = 0; row < doors_on_page; ++row) {
      int number = static_cast<int>(p) * 10 + row + 1;
      const DoorRecord& door = doors.door(number);
      std::size_t r = 6 + static_cast<std::size_t>(row);
      std::string line = page.text(r);
      SCOPED_TRACE("door " + std::to_string(number) + ": " + testing::visible(line));
      ASSERT_EQ(line.size(), 76u);
      std::string digits = std::to_string(number);
      EXPECT_EQ(line.substr(5 - digits.size(), digits.size()), digits);
      EXPECT_EQ(line.substr(6, 24), (door.name + std::string(24, ' ')).substr(0, 24));
      EXPECT_EQ(line.substr(30, 20), (door.last_user + std::string(20, ' ')).substr(0, 20));
      EXPECT_EQ(line.substr(75), "\xB3");
      const char* row_colour = row % 2 == 0 ? "15/0" : "10/0";
      EXPECT_EQ(page.colour(r, 4), row_colour);
      EXPECT_EQ(page.colour(r, 30), row_colour);
      EXPECT_EQ(page.colour(r, 1), cyan);
      EXPECT_EQ(page.colour(r, 75), cyan);
    }
    std::size_t bottom = 6 + static_cast<std::size_t>(doors_on_page);
    EXPECT_EQ(page.text(bottom), box_bottom);
    EXPECT_EQ(page.text(bottom + 1), "   @FIRST@ You have @LEFT@ Minites left");
    EXPECT_EQ(page.colour(bottom + 1, 3), cyan);
    for (std::size_t r = bottom + 2; r < page.rows.size(); ++r) {
      EXPECT_EQ(page.text(r), "") << "nothing below the time-left line";
    }
  }
}

}  // namespace
}  // namespace vestrel
