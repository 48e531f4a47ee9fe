// The console of vestrel: text goes out a whole line at a time, and never
// after what follows it.
#include "common/line_buffered_terminal.h"

#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::FakeTerminal;

TEST(LineBufferedTerminal, TextWaitsForTheLineEnd) {
  FakeTerminal screen;
  LineBufferedTerminal lines(screen);
  lines.write("Vestrel AT Work.....");
  lines.write(".");
  lines.write(".");
  EXPECT_EQ(screen.screen, "");
  lines.line_end();
  EXPECT_EQ(screen.screen, "Vestrel AT Work.......\n");
}

TEST(LineBufferedTerminal, EverythingElseSendsTheTextFirst) {
  FakeTerminal screen({"typed"});
  {
    LineBufferedTerminal lines(screen);
    lines.write("a");
    lines.set_colour(4, 0);
    lines.write("b");
    lines.clear_screen();
    lines.write("c");
    lines.pause(2);
    lines.write("Name? ");
    EXPECT_EQ(lines.read_line(), "typed");
    lines.write("left at the end");
  }
  EXPECT_EQ(screen.screen, "a<4,0>b<CLS>c<PAUSE 2>Name? typed\nleft at the end");
}

TEST(LineBufferedTerminal, ALineWithoutEndGoesOutInPieces) {
  FakeTerminal screen;
  LineBufferedTerminal lines(screen);
  for (int i = 0; i < 5000; ++i) lines.write(".");
  EXPECT_EQ(screen.screen, std::string(4096, '.'));
  lines.flush();
  EXPECT_EQ(screen.screen, std::string(5000, '.'));
}

}  // namespace
}  // namespace vestrel
