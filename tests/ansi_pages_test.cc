// ANSI pages: the menu split into pages with the time-left line saying
// which page it is.
#include "common/ansi_pages.h"

#include "common/ansi_form.h"
#include "common/channels.h"
#include "common/door_list.h"
#include "common/file_system.h"
#include "tests/ansi_screen.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

struct PagesCase {
  const char* name;
  std::string menu;
  bool keep_pause;
  bool fill;
  std::vector<std::string> pages;
};

class AnsiPagesOf : public ::testing::TestWithParam<PagesCase> {};

TEST_P(AnsiPagesOf, SplitAtPauses) {
  const PagesCase& c = GetParam();
  ShowRules rules;
  rules.keep_pause_codes = c.keep_pause;
  rules.fill = c.fill;
  rules.caller = CallerValues{"Walter", "45"};
  std::vector<std::string> pages = ansi_pages(read_display_codes(c.menu).pieces, rules);
  ASSERT_EQ(pages.size(), c.pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    EXPECT_BYTES_EQ(c.pages[i], pages[i]);
  }
}

const std::string kCyan = "\x1b[0;1;36;40m";
const std::string kYellow = "\x1b[0;1;33;40m";
const std::string kReset = "\x1b[0m";
const std::string kTwoPages =
    "@NOPAUSE@\r\n@0B@Top\r\n   @FIRST@ You have @LEFT@ Minites left\r\n@PAUSE@\r\n"
    "@NOPAUSE@\r\nMore\r\n@0E@x @LEFT@ y@0B@\r\n";

INSTANTIATE_TEST_SUITE_P(
    Menus, AnsiPagesOf,
    ::testing::Values(
        // The time-left line names the page in the colour it is shown in,
        // and a page goes on in the colour the page before it left.
        PagesCase{"TimeLeftLineNamesThePage",
                  kTwoPages,
                  false,
                  false,
                  {kCyan + "Top\r\n   Page 1 of 2\r\n" + kReset,
                   kCyan + "More\r\n" + kYellow + "   Page 2 of 2" + kCyan + "\r\n" + kReset}},
        PagesCase{"FilledForOneCaller",
                  kTwoPages,
                  false,
                  true,
                  {kCyan + "Top\r\n   Walter You have 45 Minites left\r\n" + kReset,
                   kCyan + "More\r\n" + kYellow + "x 45 y" + kCyan + "\r\n" + kReset}},
        // For a host that pauses on the codes: one file, as the ANSI form is.
        PagesCase{"KeptPauseCodesAreOnePage",
                  kTwoPages,
                  true,
                  false,
                  {ansi_form(read_display_codes(kTwoPages).pieces, ShowRules{true, false, {}})}},
        PagesCase{"NoPauseIsOnePage", "@NOPAUSE@\r\n@0B@Top\r\n", false, false, {kCyan + "Top\r\n" + kReset}},
        PagesCase{"PauseAtTheEndStartsNoPage", "a\r\n@PAUSE@\r\n", false, false, {"a\r\n"}},
        PagesCase{"PauseInsideALineEndsThePageAfterIt", "a@PAUSE@b\r\nc\r\n", false, false, {"ab\r\n", "c\r\n"}},
        PagesCase{"ColourSetBeforeTextIsNotRepeated",
                  "@0E@a\r\n@PAUSE@\r\n@0B@b\r\n",
                  false,
                  false,
                  {kYellow + "a\r\n" + kReset, kCyan + "b\r\n" + kReset}},
        PagesCase{"NothingIsOnePage", "@NOPAUSE@\r\n", false, false, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A door name that spells the macros is the door's name: its line is no
// time-left line.
TEST(AnsiPages, MacrosInADoorNameAreItsName) {
  std::string door = "@0B@ \xB3  @0F@1 @FIRST@ @LEFT@" + std::string(10, ' ') + "Ann" + std::string(17, ' ') +
                     "    1  NA   01-01  10:00@0B@ \xB3\r\n";
  std::vector<std::string> pages = ansi_pages(read_display_codes(door).pieces, ShowRules{});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("1 @FIRST@ @LEFT@"), std::string::npos) << testing::visible(pages[0]);
  EXPECT_EQ(pages[0].find("Page"), std::string::npos);
}

// vestrel's menus of 0 to 100 doors: one page a ten doors, each a screen of
// 80 by 25 that shows the box, its doors and which page it is, and no code.
TEST(AnsiPages, VestrelMenusPageByPage) {
  struct Menu {
    const char* name;
    int doors;
  };
  for (const Menu& menu : {Menu{"empty", 0}, Menu{"nine", 9}, Menu{"ten", 10}, Menu{"eleven", 11},
                           Menu{"clear_screen", 11}, Menu{"fields", 12}, Menu{"hundred", 100}}) {
    SCOPED_TRACE(menu.name);
    Channels channels(system_file_system());
    std::string case_name = std::string("menus/") + menu.name;
    DoorList doors = read_door_list(channels, testing::fixture_path(case_name + ".dat"));
    std::string bytes = testing::fixture(case_name + ".bbs");
    std::vector<std::string> pages = ansi_pages(read_display_codes(bytes).pieces, ShowRules{});
    std::size_t count = menu.doors == 0 ? 1 : static_cast<std::size_t>((menu.doors + 9) / 10);
    ASSERT_EQ(pages.size(), count);
    for (std::size_t p = 0; p < count; ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      testing::PlayedScreen screen = testing::play_ansi(pages[p]);
      EXPECT_TRUE(screen.problems.empty()) << screen.problems.front();
      ASSERT_EQ(screen.pages.size(), 1u);
      const testing::ScreenPage& page = screen.pages[0];
      ASSERT_LE(page.rows.size(), 25u);
      for (const auto& row : page.rows) EXPECT_LE(row.size(), 80u);
      EXPECT_EQ(page.text(0).substr(0, 2), " \xDA");
      int first = static_cast<int>(p) * 10 + 1;
      int last = std::min(menu.doors, first + 9);
      std::size_t door_rows_end = 6 + static_cast<std::size_t>(std::max(0, last - first + 1));
      for (int number = first; number <= last; ++number) {
        std::size_t r = 6 + static_cast<std::size_t>(number - first);
        std::string digits = std::to_string(number);
        EXPECT_EQ(page.text(r).substr(5 - digits.size(), digits.size() + 1), digits + " ");
        EXPECT_EQ(page.text(r).substr(6, 24), (doors.door(number).name + std::string(24, ' ')).substr(0, 24));
        EXPECT_EQ(page.text(r).substr(30, 20), (doors.door(number).last_user + std::string(20, ' ')).substr(0, 20));
      }
      // Outside the door fields, a "@" could only be a code left over.
      for (std::size_t r = 0; r < page.rows.size(); ++r) {
        if (r < 6 || r >= door_rows_end) {
          EXPECT_EQ(page.text(r).find('@'), std::string::npos) << page.text(r);
        }
      }
      if (menu.doors > 0) {
        std::size_t bottom = 6 + static_cast<std::size_t>(last - first + 1);
        EXPECT_EQ(page.text(bottom).substr(0, 2), " \xC0");
        EXPECT_EQ(page.text(bottom + 1), "   Page " + std::to_string(p + 1) + " of " + std::to_string(count));
        EXPECT_EQ(page.colour(bottom + 1, 3), "11/0");
        EXPECT_EQ(page.rows.size(), bottom + 2);
      }
    }
  }
}

}  // namespace
}  // namespace vestrel
