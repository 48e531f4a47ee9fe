// The console terminal over a device in memory: what it writes on a
// terminal and elsewhere, where the line editor starts after what was
// written, typed lines from a pipe, keys one at a time, the pause.
#include "common/console_terminal.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/test_util.h"

namespace vestrel {
namespace {

using ::vestrel::testing::FakeConsole;
using ::vestrel::testing::FakeTerminalDevice;
using ::vestrel::testing::visible;
using namespace std::string_literals;
using namespace std::string_view_literals;

std::unique_ptr<ConsoleTerminal> terminal_on(FakeConsole& console) {
  return std::make_unique<ConsoleTerminal>(std::make_unique<FakeTerminalDevice>(console));
}

enum class Output { kTerminal, kTerminalAddingCr, kRedirected };

FakeConsole console_with(Output output) {
  FakeConsole console;
  console.output_is_terminal = output != Output::kRedirected;
  console.output_adds_cr = output == Output::kTerminalAddingCr;
  return console;
}

// What a terminal writes, from the first call to its end.
TEST(ConsoleTerminal, WhatIsWritten) {
  struct Case {
    const char* name;
    std::function<void(Terminal&)> calls;
    std::string terminal;    // glyphs in UTF-8, ANSI sequences, CR LF
    std::string adding_cr;   // the same where the terminal turns LF into CR LF itself
    std::string redirected;  // the bare bytes
  };
  const Case cases[] = {
      {"code page 437 as glyphs, NUL as a blank",
       [](Terminal& t) {
         t.write("\xC9\xCD\xBB \x1B[31m\x07\x00\x7F"sv);
         t.line_end();
       },
       "╔═╗ ←[31m• ⌂\r\n", "╔═╗ ←[31m• ⌂\n", "\xC9\xCD\xBB \x1B[31m\x07\x00\x7F\n"s},
      {"colours, then a clear in the colours just set, given back at the end",
       [](Terminal& t) {
         t.set_colour(14, 1);
         t.clear_screen();
         t.write("a");
       },
       "\x1b[0;93;44m\x1b[0;93;44m\x1b[2J\x1b[H"
       "a\x1b[0m",
       "\x1b[0;93;44m\x1b[0;93;44m\x1b[2J\x1b[H"
       "a\x1b[0m",
       "a"},
      {"a clear before any colour keeps the terminal's own",
       [](Terminal& t) {
         t.clear_screen();
         t.write("b");
         t.line_end();
       },
       "\x1b[0m\x1b[2J\x1b[H"
       "b\r\n",
       "\x1b[0m\x1b[2J\x1b[H"
       "b\n",
       "b\n"},
      {"colours out of range keep their low bits", [](Terminal& t) { t.set_colour(16 + 12, 8 + 4); },
       "\x1b[0;91;41m\x1b[0m", "\x1b[0;91;41m\x1b[0m", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto [output, expected] :
         {std::pair{Output::kTerminal, c.terminal}, std::pair{Output::kTerminalAddingCr, c.adding_cr},
          std::pair{Output::kRedirected, c.redirected}}) {
      FakeConsole console = console_with(output);
      {
        std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
        c.calls(*terminal);
      }
      EXPECT_BYTES_EQ(expected, console.written);
      EXPECT_EQ(console.events, "");
    }
  }
}

TEST(ConsoleTerminal, AConsoleWithoutAnsiIsColouredByItsOwnCalls) {
  FakeConsole console;
  console.takes_ansi = false;
  {
    std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
    terminal->set_colour(12, 1);
    terminal->clear_screen();
    terminal->write("x");
  }
  EXPECT_EQ(console.events, "<attributes 12,1><clear><restore>");
  EXPECT_EQ(console.written, "x");
}

// The line editor begins where the text written since the last line end
// leaves the cursor, counted in cells of the screen's width; a cursor that
// waits at the right edge goes on to the next row first.
TEST(ConsoleTerminal, TheLineEditorStartsAfterTheCellsWritten) {
  struct Case {
    const char* name;
    Output output;
    std::function<void(Terminal&)> before;
    std::string written;  // by the calls and the prompt together
    std::string shown;    // by the line editor, the keys "abc" and Enter on a screen 10 wide
  };
  const Case cases[] = {
      {"nothing written", Output::kTerminal, [](Terminal&) {}, "", "abc\r\n"},
      {"8 cells: the line reaches the edge after 2", Output::kTerminal, [](Terminal& t) { t.write("Name? ab"); },
       "Name? ab", "ab\r\nc\r\n"},
      {"a glyph is one cell however many bytes it takes", Output::kTerminal,
       [](Terminal& t) {
         t.write(
             "\xC9\xCD"
             "Name? ");
       },
       "╔═Name? ", "ab\r\nc\r\n"},
      {"exactly to the edge: a fresh row first", Output::kTerminal, [](Terminal& t) { t.write("0123456789"); },
       "0123456789\r\n", "abc\r\n"},
      {"over the edge and on", Output::kTerminal, [](Terminal& t) { t.write("0123456789abcdefgh"); },
       "0123456789abcdefgh", "ab\r\nc\r\n"},
      {"writes add up", Output::kTerminal,
       [](Terminal& t) {
         t.write("01234");
         t.write("567");
       },
       "01234567", "ab\r\nc\r\n"},
      {"a line end starts the count again", Output::kTerminal,
       [](Terminal& t) {
         t.write("0123456789012");
         t.line_end();
         t.write("0123456");
       },
       "0123456789012\r\n0123456", "abc\r\n"},
      {"a clear starts it again", Output::kTerminal,
       [](Terminal& t) {
         t.write("012345");
         t.clear_screen();
         t.write("0123456789");
       },
       "012345\x1b[0m\x1b[2J\x1b[H"
       "0123456789\r\n",
       "abc\r\n"},
      {"colours take no cells", Output::kTerminal,
       [](Terminal& t) {
         t.write("0123");
         t.set_colour(15, 0);
         t.write("4567");
       },
       "0123\x1b[0;97;40m"
       "4567\x1b[0m",
       "ab\r\nc\r\n"},
      {"output elsewhere: the editor starts at the first column and the line is echoed to the output",
       Output::kRedirected, [](Terminal& t) { t.write("Name? ab"); }, "Name? ababc\n", "abc\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console = console_with(c.output);
    console.width = 10;
    console.typed = {"abc\r"};
    {
      std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
      c.before(*terminal);
      EXPECT_EQ(terminal->read_line(), "abc");
    }
    EXPECT_BYTES_EQ(c.written, console.written);
    EXPECT_BYTES_EQ(c.shown, console.shown);
  }
}

// A line left by Ctrl-C leaves the cursor after what was typed: the next
// prompt's line begins there.
TEST(ConsoleTerminal, ALineLeftAtCtrlCCountsItsCells) {
  FakeConsole console;
  console.width = 10;
  console.typed = {"ab\x03", "cde\r"};
  std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
  terminal->write("Name? ");
  EXPECT_EQ(terminal->read_line(), std::nullopt);
  EXPECT_EQ(terminal->read_line(), "cde");
  EXPECT_BYTES_EQ("abcd\r\ne\r\n", console.shown);
  EXPECT_EQ(console.events, "<raw>");
}

// Lines from a pipe or file, each echoed with a line end.
TEST(ConsoleTerminal, PipedLines) {
  const std::string x255(255, 'x');
  struct Case {
    const char* name;
    std::string typed;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"LF or CR LF ends a line", "abc\r\ndef\n\n a,b \n", {"abc", "def", "", " a,b "}},
      {"the last line needs no end", "a\nlast", {"a", "last"}},
      {"only a CR just before the LF goes", "a\rb\n\r\r\nend\r", {"a\rb", "\r", "end"}},
      {"cut at 255 characters", std::string(300, 'x') + "\r\n" + x255 + "yz\nnext\n", {x255, x255, "next"}},
      {"a CR after 255 characters still goes", x255 + "\r\n" + x255 + "\n", {x255, x255}},
      {"bytes as they are", "\x82\xC9\x1B\x01\x00\n"s, {"\x82\xC9\x1B\x01\x00"s}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console = console_with(Output::kRedirected);
    console.input_is_terminal = false;
    console.typed = {c.typed};
    std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
    std::vector<std::string> lines;
    while (std::optional<Text> line = terminal->read_line()) lines.push_back(*line);
    EXPECT_EQ(lines, c.lines);
    std::string echo;
    for (const std::string& line : c.lines) echo += line + "\n";
    EXPECT_BYTES_EQ(echo, console.written);
    EXPECT_EQ(terminal->read_line(), std::nullopt) << "the end of input stays the end";
    EXPECT_EQ(console.events, "") << "no raw mode, no waiting";
  }
}

// One key at a time: on a terminal a cursor key or a UTF-8 character is one
// key and nothing of it is left for the next; from a pipe, the bytes.
TEST(ConsoleTerminal, KeysOneAtATime) {
  constexpr unsigned char kEsc = 0x1B;
  using Keys = std::vector<std::optional<unsigned char>>;
  struct Case {
    std::string typed;
    Keys on_a_terminal;
    Keys from_a_pipe;
  };
  const Case cases[] = {
      {"qx", {'q', 'x'}, {'q', 'x'}},
      {"\rx", {'\r', 'x'}, {'\r', 'x'}},
      {"\x1b[Ax", {kEsc, 'x'}, {kEsc, '[', 'A', 'x'}},
      {"\x1b[1;5Dx", {kEsc, 'x'}, {kEsc, '[', '1', ';', '5', 'D', 'x'}},
      {"\x1bOHx", {kEsc, 'x'}, {kEsc, 'O', 'H', 'x'}},
      {"\x1bx", {kEsc, 'x'}, {kEsc, 'x'}},
      {"\xc3\xa9x", {0x82, 'x'}, {0xC3, 0xA9, 'x'}},
      {"\xe2\x82\xacx", {'?', 'x'}, {0xE2, 0x82, 0xAC, 'x'}},
      {"\xc3x", {'?', 'x'}, {0xC3, 'x'}},
      {"\x03x", {std::nullopt, 'x'}, {std::nullopt, 'x'}},
      {"\x7fx", {0x7F, 'x'}, {0x7F, 'x'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.typed));
    for (bool tty : {true, false}) {
      FakeConsole console;
      console.input_is_terminal = tty;
      console.typed = {c.typed};
      std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
      Keys keys;
      for (std::size_t i = 0; i < (tty ? c.on_a_terminal : c.from_a_pipe).size(); ++i) {
        keys.push_back(terminal->read_key());
      }
      EXPECT_EQ(keys, tty ? c.on_a_terminal : c.from_a_pipe) << (tty ? "terminal" : "pipe");
      EXPECT_EQ(terminal->read_key(), std::nullopt) << "the end of input";
      EXPECT_EQ(console.written, "") << "a key is not echoed";
      EXPECT_EQ(console.events.starts_with("<raw>"), tty);
    }
  }
}

// Esc alone is a key when nothing follows it at once.
TEST(ConsoleTerminal, EscapeAloneIsAKey) {
  FakeConsole console;
  console.typed = {"\x1b", "[A"};
  std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
  EXPECT_EQ(terminal->read_key(), 0x1B);
  EXPECT_EQ(terminal->read_key(), '[');
  EXPECT_EQ(terminal->read_key(), 'A');
  EXPECT_EQ(console.events, "<raw><wait 50>");
}

// A key ends the pause on a terminal and goes, the rest of its sequence with
// it; typed-ahead input from a pipe ends it too but stays for the next prompt.
TEST(ConsoleTerminal, Pause) {
  struct Case {
    const char* name;
    bool tty;
    std::deque<std::string> typed;
    std::string events;
    std::optional<Text> next_line;
  };
  const Case cases[] = {
      {"a key on a terminal goes", true, {"\x1b[A", "ok\r"}, "<raw><discard>", "ok"},
      {"no key on a terminal: the seconds waited", true, {"", "ok\r"}, "<raw><wait 3000>", "ok"},
      {"a pipe's line stays", false, {"typed ahead\n"}, "", "typed ahead"},
      {"no line from a pipe: the seconds waited", false, {"", "later\n"}, "<wait 3000>", "later"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    console.input_is_terminal = c.tty;
    console.typed = c.typed;
    std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
    terminal->pause(3);
    EXPECT_EQ(console.events, c.events);
    EXPECT_EQ(terminal->read_line(), c.next_line);
  }
}

TEST(ConsoleTerminal, PauseOfNoSecondsWaitsForNothing) {
  for (int seconds : {0, -5}) {
    FakeConsole console;
    console.typed = {"x"};
    std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
    terminal->pause(seconds);
    EXPECT_EQ(console.events, "");
    EXPECT_EQ(terminal->read_key(), 'x');
  }
}

TEST(ConsoleTerminal, ALongPauseIsCutToADay) {
  FakeConsole console;
  console.typed = {""};
  std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
  terminal->pause(1'000'000);
  EXPECT_EQ(console.events, "<raw><wait 86400000>");
}

// A key read together with the one before it (Esc, then a key of its own)
// waits for the next read: a pause takes it, and the line editor gets it.
TEST(ConsoleTerminal, AKeyReadWithTheOneBeforeIt) {
  {
    FakeConsole console;
    console.typed = {"\x1bq", "ok\r"};
    std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
    EXPECT_EQ(terminal->read_key(), 0x1B);
    terminal->pause(3);
    EXPECT_EQ(terminal->read_line(), "ok");
  }
  {
    FakeConsole console;
    console.typed = {"\x1bq\r"};
    std::unique_ptr<ConsoleTerminal> terminal = terminal_on(console);
    EXPECT_EQ(terminal->read_key(), 0x1B);
    EXPECT_EQ(terminal->read_line(), "q");
  }
}

}  // namespace
}  // namespace vestrel
