// The text menu on the sysop's terminal: colours and clearing through the
// terminal, a prompt at each pause, and Q or Ctrl-C to stop.
#include "viewer/terminal_form.h"

#include "tests/test_util.h"

namespace vestrel {
namespace {

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct KeysCase {
  const char* name;
  const char* menu;
  std::vector<std::string> keys;  // each the first key of a typed line; none left is the end of input
  std::size_t prompts;
  bool whole;
  const char* last_shown;  // the colour and number of the last door shown
  const char* not_shown;   // and of the next, which is not
};

class TerminalForm : public ::testing::TestWithParam<KeysCase> {};

TEST_P(TerminalForm, WaitsAtEachPause) {
  const KeysCase& c = GetParam();
  std::string menu = testing::fixture(std::string("menus/") + c.menu);
  testing::FakeTerminal terminal(c.keys);
  EXPECT_EQ(show_on_terminal(read_display_codes(menu).pieces, CallerValues{"Walter", "45"}, terminal), c.whole);
  EXPECT_EQ(count(terminal.screen, kPausePrompt), c.prompts);
  EXPECT_NE(terminal.screen.find(c.last_shown), std::string::npos);
  if (*c.not_shown) {
    EXPECT_EQ(terminal.screen.find(c.not_shown), std::string::npos);
  }
  // No display code reaches the screen as text.
  for (const char* code : {"@0B@", "@CLS@", "@PAUSE@", "@NOPAUSE@", "@FIRST@", "@LEFT@"}) {
    EXPECT_EQ(terminal.screen.find(code), std::string::npos) << code;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalForm,
    ::testing::Values(KeysCase{"AnyKeyGoesOn", "clear_screen.bbs", {"x"}, 1, true, "<15,0>11 Planets: TEOS", ""},
                      KeysCase{"EnterGoesOn", "clear_screen.bbs", {""}, 1, true, "<15,0>11 Planets: TEOS", ""},
                      KeysCase{"QStops", "clear_screen.bbs", {"q"}, 1, false, "<10,0>10 ", "<15,0>11 "},
                      KeysCase{"UpperQStops", "hundred.bbs", {"x", "Q"}, 2, false, "<10,0>20 ", "<15,0>21 "},
                      // The end of input stops as Ctrl-C does: no key can come.
                      KeysCase{"EndOfInputStops", "hundred.bbs", {}, 1, false, "<10,0>10 ", "<15,0>11 "},
                      KeysCase{"EveryPageOfAHundred",
                               "hundred.bbs",
                               {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
                               10,
                               true,
                               "<10,0>100 ",
                               ""},
                      KeysCase{"NoPauseNoPrompt", "nine.bbs", {}, 0, true, "<15,0>9 ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalForm, CodesActOnTheTerminal) {
  testing::FakeTerminal terminal({"x"});
  std::string menu = "@0B@ @CLS@\r\n@NOPAUSE@\r\n@1E@Hi @FIRST@, @LEFT@ left\r\n@PAUSE@\r\n@0C@next";
  EXPECT_TRUE(show_on_terminal(read_display_codes(menu).pieces, CallerValues{"Walter", "45"}, terminal));
  // The prompt in the screen's plain colours, then the menu's colours back.
  EXPECT_EQ(terminal.screen,
            "<11,0> <CLS><14,1>Hi Walter, 45 left\n<7,0>" + std::string(kPausePrompt) + "x\n\n<14,1><12,0>next\n");
}

}  // namespace
}  // namespace vestrel
