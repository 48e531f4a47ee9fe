// The console rules: items on the 80-column line, numbers as items, the
// prompt rules with "Redo from start", and the end of input as a break.
#include "common/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using ::vestrel::testing::FakeTerminal;
using ::vestrel::testing::visible;

std::string run(const std::function<void(Console&)>& writes) {
  FakeTerminal terminal;
  Console console(terminal);
  writes(console);
  return terminal.screen;
}

struct ItemCase {
  const char* name;
  std::function<void(Console&)> writes;
  std::string screen;
  int column;
};

TEST(ConsoleItems, EightyColumnRule) {
  const std::string x75(75, 'x');
  const ItemCase cases[] = {
      {"an item that fits what is left",
       [&](Console& c) {
         c.write(x75);
         c.write("abcde");
       },
       x75 + "abcde", 0},
      {"one byte too long for what is left",
       [&](Console& c) {
         c.write(x75);
         c.write("abcdef");
       },
       x75 + "\nabcdef", 6},
      {"a full line then more",
       [&](Console& c) {
         c.write(std::string(80, 'y'));
         c.write("z");
       },
       std::string(80, 'y') + "z", 1},
      {"a long item in the first column runs on", [](Console& c) { c.write(std::string(100, 'l')); },
       std::string(100, 'l'), 20},
      {"a long item after text gets its own line first",
       [](Console& c) {
         c.write("ab");
         c.write(std::string(100, 'l'));
       },
       "ab\n" + std::string(100, 'l'), 20},
      {"the column after a long item counts on",
       [](Console& c) {
         c.write(std::string(100, 'l'));
         c.write(std::string(61, 'm'));
       },
       std::string(100, 'l') + "\n" + std::string(61, 'm'), 61},
      {"an empty item never breaks",
       [&](Console& c) {
         c.write(x75 + "abcd");
         c.write("");
       },
       x75 + "abcd", 79},
      {"a number's trailing blank counts",
       [](Console& c) {
         c.write(std::string(78, 'n'));
         c.write(Integer{5});
       },
       std::string(78, 'n') + "\n 5 ", 3},
      {"a number that just fits",
       [](Console& c) {
         c.write(std::string(77, 'n'));
         c.write(Integer{5});
       },
       std::string(77, 'n') + " 5 ", 0},
      {"write_line ends the line",
       [](Console& c) {
         c.write_line("Vestrel");
         c.write("x");
       },
       "Vestrel\nx", 1},
      {"clear screen goes to the first column",
       [&](Console& c) {
         c.write(x75);
         c.clear_screen();
         c.write("abcdef");
       },
       x75 + "<CLS>abcdef", 6},
      {"colours take no room",
       [&](Console& c) {
         c.write(x75);
         c.set_colour(12, 1);
         c.write("abcde");
       },
       x75 + "<12,1>abcde", 0},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal terminal;
    Console console(terminal);
    c.writes(console);
    EXPECT_BYTES_EQ(c.screen, terminal.screen);
    EXPECT_EQ(console.column(), c.column);
  }
}

TEST(ConsoleItems, NumbersByThePrintingRule) {
  struct Case {
    std::function<void(Console&)> writes;
    std::string screen;
  };
  const Case cases[] = {
      {[](Console& c) { c.write(Integer{5}); }, " 5 "},
      {[](Console& c) { c.write(Integer{0}); }, " 0 "},
      {[](Console& c) { c.write(Integer{-32768}); }, "-32768 "},
      {[](Console& c) { c.write(Real{2.5F}); }, " 2.5 "},
      {[](Console& c) { c.write(Real{12345678.0F}); }, " 1.234568E+07 "},
      {[](Console& c) { c.write_line(Integer{7}); }, " 7 \n"},
      {[](Console& c) { c.write_line(Real{-1.5F}); }, "-1.5 \n"},
      {[](Console& c) {
         c.write(Integer{3});
         c.write(" Doors Read.");
       },
       " 3  Doors Read."},
  };
  for (const Case& c : cases) EXPECT_BYTES_EQ(c.screen, run(c.writes));
}

TEST(ConsolePrompt, BothForms) {
  struct Case {
    PromptForm form;
    const char* prompt;
    const char* typed;
    const char* answer;
    const char* screen;
  };
  const Case cases[] = {
      {PromptForm::kQuestionMark, "Door number", "5", "5", "Door number? 5\n"},
      {PromptForm::kQuestionMark, "", "", "", "? \n"},
      {PromptForm::kPlain, "Name: ", "  Chess  ", "Chess", "Name:   Chess  \n"},
      {PromptForm::kPlain, "Name", "x", "x", "Namex\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    FakeTerminal terminal({c.typed});
    Console console(terminal);
    EXPECT_EQ(console.prompt(c.prompt, c.form), c.answer);
    EXPECT_BYTES_EQ(c.screen, terminal.screen);
    EXPECT_EQ(console.column(), 0);
  }
}

TEST(ConsolePrompt, PromptIsAnItemOfTheLine) {
  FakeTerminal terminal({"x"});
  Console console(terminal);
  console.write(std::string(76, '.'));
  console.prompt("Name", PromptForm::kQuestionMark);  // "Name? " needs 6 columns, 4 are left
  console.write("after");
  EXPECT_BYTES_EQ(std::string(76, '.') + "\nName? x\nafter", terminal.screen);
}

TEST(ConsolePrompt, RejectedLineIsAskedAgainAfterRedoFromStart) {
  FakeTerminal terminal({"yes, please", "\"yes, please\""});
  Console console(terminal);
  EXPECT_EQ(console.prompt("Answer", PromptForm::kQuestionMark), "yes, please");
  EXPECT_BYTES_EQ(
      "Answer? yes, please\n"
      "\n"
      "Redo from start\n"
      "Answer? \"yes, please\"\n",
      terminal.screen);
}

TEST(ConsolePrompt, EndOfInputIsABreakWithTheCursorAfterThePrompt) {
  FakeTerminal terminal;
  Console console(terminal);
  EXPECT_THROW(console.prompt("Answer", PromptForm::kQuestionMark), Break);
  EXPECT_BYTES_EQ("Answer? ", terminal.screen);
  EXPECT_EQ(console.column(), 8);
}

TEST(ConsolePrompt, EndOfInputAfterARejectedLineIsABreak) {
  FakeTerminal terminal({"a,b"});
  Console console(terminal);
  EXPECT_THROW(console.prompt("", PromptForm::kQuestionMark), Break);
  EXPECT_BYTES_EQ("? a,b\n\nRedo from start\n? ", terminal.screen);
}

TEST(ConsolePrompt, PauseReachesTheTerminal) {
  EXPECT_EQ(run([](Console& c) { c.pause(3); }), "<PAUSE 3>");
}

TEST(TakeAnswer, TypedLines) {
  struct Case {
    std::string_view line;
    std::optional<Text> answer;  // nothing: rejected
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"\t", ""},
      {"Chess", "Chess"},
      {"  Chess  ", "Chess"},
      {"\t Chess", "Chess"},
      {"Chess\t", "Chess\t"},  // only blanks go at the end
      {"Space Quest", "Space Quest"},
      {"\"yes, please\"", "yes, please"},
      {"  \"yes, please\"  ", "yes, please"},
      {"\t\"yes, please\"", "yes, please"},
      {"\"  padded  \"", "  padded  "},
      {"\"\"", ""},
      {"\"no closing quote, still", "no closing quote, still"},
      {"say \"hi\"", "say \"hi\""},  // a quote inside a plain answer is a byte like any other
      {"N\0A"sv, "NA"},              // NUL bytes dropped
      {"\0"sv, ""},
      {" \0\t\0"sv, ""},
      {"\0\"a, b\""sv, "a, b"},
      {"yes, please", std::nullopt},
      {"yes,", std::nullopt},
      {",", std::nullopt},
      {"\"yes\" please", std::nullopt},
      {"\"yes\",", std::nullopt},
      {"\"a\"\"b\"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(take_answer(c.line), c.answer) << visible(c.line);
  }
}

}  // namespace
}  // namespace vestrel
