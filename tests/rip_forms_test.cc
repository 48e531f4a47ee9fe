// Whole RIP menus that vestrel writes, drawn page by page: each door's button
// where its RIP line puts it, its label drawn as text and the bytes it sends;
// and vlview writing the pictures and the button list.
#include "viewer/rip_forms.h"

#include <filesystem>
#include <string>
#include <vector>

#include "builder/menu_templates.h"
#include "common/door_list.h"
#include "common/png_writer.h"
#include "tests/rip_pictures.h"
#include "tests/test_util.h"
#include "tests/vestrel_board.h"

namespace vestrel {
namespace {

constexpr int kSurface = 1;  // the door buttons' surface colour
constexpr int kLabel = 15;   // and their labels'

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// What a RIP terminal shows of a name or last user: a "<>" with its ">" as "»".
std::string shown(std::string text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '>' && text[i - 1] == '<') text[i] = '\xAF';
  }
  return text;
}

// The RIP menu vestrel writes for a door list, read back with the list.
struct BuiltMenu {
  std::string rip;
  DoorList list;
};

BuiltMenu build(const std::string& door_list_bytes) {
  testing::Board board;
  board.write("work/vestrel.dat", door_list_bytes);
  testing::VestrelRun run = board.run("");
  EXPECT_EQ(run.err, "");
  Channels channels(system_file_system());
  return {board.read("menus/vl.rip"), read_door_list(channels, board.dir / "work/vestrel.dat")};
}

// Every door on its page, in its row, with its label and host command, and
// the label's glyphs in the picture where the button centres them.
void expect_every_door_drawn(const BuiltMenu& menu) {
  RipWarnings warnings;
  std::vector<DrawnPage> pages = draw_rip_menu(menu.rip, warnings);
  EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front();
  const int doors = menu.list.count;
  ASSERT_EQ(static_cast<int>(pages.size()), std::max(1, (doors + 9) / 10));
  for (int number = 1; number <= doors; ++number) {
    SCOPED_TRACE("door " + std::to_string(number));
    const DoorRecord& door = menu.list.door(number);
    const DrawnPage& page = pages[static_cast<std::size_t>((number - 1) / 10)];
    int row = (number - 1) % 10 + 1;
    const int top = 280 - 20 * row;  // row 1 is the lowest
    const RipButton* button = nullptr;
    for (const RipButton& b : page.buttons) {
      if (b.rect.y0 == top && b.rect.x0 == 20) button = &b;
    }
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect.x1, 620);
    EXPECT_EQ(button->rect.y1, top + 20);
    EXPECT_EQ(button->label.substr(0, 45),
              shown(padded(door.name, 25).substr(0, 25) + padded(door.last_user, 20).substr(0, 20)));
    ASSERT_EQ(button->label.size(), 70u);
    EXPECT_EQ(host_command_bytes(button->host_command), door.off_line() ? "SL\r" : "S" + std::to_string(number) + "\r");
    // Centred: 70 characters of 8 pixels in 600, 8 rows in 20.
    testing::Screen screen = testing::colours_of(page.canvas);
    EXPECT_EQ(testing::text_fault(screen, 40, top + 6, button->label, kLabel, kSurface), "");
  }
}

TEST(RipMenuDrawn, SampleBoardEveryPage) {
  expect_every_door_drawn(build(testing::read_file(std::string(VESTREL_EXAMPLES) + "/board/DOORS/vestrel.dat")));
}

TEST(RipMenuDrawn, HundredDoorsEveryPage) {
  expect_every_door_drawn(build(testing::read_file(std::string(VESTREL_FIXTURES) + "/menus/hundred.dat")));
}

// Names typed with the characters that end a RIP label or start a command.
TEST(RipMenuDrawn, HostileNamesDrawAsText) {
  std::vector<testing::DoorLines> doors;
  for (const char* name : {"A|B", "Pub Quiz! A|B C\\D E^F <G>", "Ann<>SL^M", "|1U0K78H87S0W00<>Own<>G^M",
                           "!|w0000271610|#", "Back\\slash\\", "<<>>", "@CLS@^M"}) {
    doors.push_back({name, "Eve|<>!\\", 3, "NAR", "03-03", "10:41"});
  }
  BuiltMenu menu = build(testing::door_list_bytes(doors));
  expect_every_door_drawn(menu);
  RipWarnings warnings;
  std::vector<DrawnPage> pages = draw_rip_menu(menu.rip, warnings);
  ASSERT_EQ(pages.size(), 1u);
  // The doors' buttons, Exit and ReList: nothing planted.
  EXPECT_EQ(pages[0].buttons.size(), doors.size() + 2);
}

TEST(RipButtonList, OneLineAButtonUnderAHeader) {
  RipWarnings warnings;
  std::vector<DrawnPage> pages = draw_rip_menu(
      "!|1U0K78H87S0W00<>Go\\|Now\tx<>S9^M\r\n!|1U648MBO962A00<>ReList<>SL^M\r\n@PAUSE@\r\n"
      "!|1UBY8MH8962600<>Next Page<>C^\r\n!|1U000010100000<>\\\\<>^[[A^^\r\n",
      warnings);
  EXPECT_EQ(button_list(pages),
            "page\tx0\ty0\tx1\ty1\tlabel\thotkey\tsends\n"
            "1\t20\t260\t620\t280\tGo|Now\\tx\tSpace\tS9\\r\n"
            "1\t220\t310\t420\t330\tReList\tR\tSL\\r\n"
            "2\t430\t310\t620\t330\tNext Page\tN\tC^\n"
            "2\t0\t0\t36\t36\t\\\\\t\t\\x1B[A^\n");
}

// vlview as a program: a picture a page, the list, and bad input drawn.
testing::RunResult run_vlview(std::vector<std::string> args, const std::filesystem::path& cwd) {
  testing::RunOptions options;
  options.args = std::move(args);
  options.cwd = cwd.string();
  return testing::run_program("vlview", options);
}

TEST(VlviewRip, PngOfEveryPageOfTheHundredDoors) {
  testing::TempDir dir;
  testing::RunResult result =
      run_vlview({"--png", "page", std::string(VESTREL_FIXTURES) + "/menus/hundred.rip"}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  std::vector<std::string> expected;
  for (int page = 1; page <= 10; ++page) expected.push_back("page-" + std::to_string(page) + ".png");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(testing::list_dir(dir.path()), expected);
  // The file is the drawing: page 3 read back, pixel for pixel.
  RipWarnings warnings;
  std::vector<DrawnPage> pages =
      draw_rip_menu(testing::read_file(std::string(VESTREL_FIXTURES) + "/menus/hundred.rip"), warnings);
  std::optional<testing::Screen> written = testing::read_png_colours(dir / "page-3.png");
  ASSERT_TRUE(written.has_value());
  EXPECT_TRUE(*written == testing::colours_of(pages[2].canvas));
}

TEST(VlviewRip, ButtonsOfTheNodesRipMenu) {
  testing::Board board;
  board.write("work/vestrel.dat", testing::read_file(std::string(VESTREL_EXAMPLES) + "/board/DOORS/vestrel.dat"));
  board.run("");
  testing::RunResult result = run_vlview({"--buttons", "#01"}, board.dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // 13 doors, Exit and ReList on both pages, Next Page on the first.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1 + 13 + 2 + 2 + 1);
  EXPECT_NE(result.out.find("\tSpace\tS13\\r\n"), std::string::npos);
  EXPECT_NE(result.out.find("1\t430\t310\t620\t330\tNext Page\tN\tC^\n"), std::string::npos);
}

TEST(VlviewRip, BadInputDrawnWithAWarningAndStatusZero) {
  testing::TempDir dir;
  testing::write_file(dir / "bad.rip", "!|1B0000020|1U0K78H87S0W00<>Cut<>S1^M\r\n!|Z00|@0000ok\r\n!|1U0K");
  testing::RunResult result = run_vlview({"--png", "bad", "bad.rip"}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "vlview: bad.rip: RIP command |1B cut short: drawn as far as it goes\n"
            "vlview: bad.rip: RIP command |Z is not drawn: skipped\n"
            "vlview: bad.rip: RIP command |1U cut short: drawn as far as it goes\n");
  EXPECT_TRUE(testing::read_png_colours(dir / "bad-1.png").has_value());
}

TEST(VlviewRip, UnreadableFileIsAnError) {
  testing::TempDir dir;
  testing::RunResult result = run_vlview({"--png", "x", "missing.rip"}, dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vlview: File not found (error 53), file missing.rip\n");
  EXPECT_TRUE(testing::list_dir(dir.path()).empty());
}

}  // namespace
}  // namespace vestrel
