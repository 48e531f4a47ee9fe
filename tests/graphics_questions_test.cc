// The three questions of a door and the answer rule.
#include "converter/graphics_questions.h"

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::FakeTerminal;

Text ask(FakeTerminal& terminal) {
  Console console(terminal);
  return ask_graphics_ability(console, "Chess");
}

TEST(GraphicsQuestions, ShowTheNameThenTheThreeQuestionsWithTheirPrompts) {
  FakeTerminal terminal({"y", "n", "Y"});
  EXPECT_EQ(ask(terminal), "N R");
  EXPECT_BYTES_EQ(
      "\n"
      "Chess\n"
      "Will this Door Run in NONE Graphics Mode\n"
      "Y/N ? y\n"
      "Ansi Support \n"
      "Y/N n\n"
      "RIP Support \n"
      "Y/N Y\n",
      terminal.screen);
}

// The answer rule: yes only for Y in either case, blanks and tabs around it
// taken away by the prompt rules.
struct AnswerCase {
  const char* name;
  const char* typed;
  bool yes;
};

class ConverterAnswerRule : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ConverterAnswerRule, DecidesEachOfTheThreeQuestions) {
  const AnswerCase& c = GetParam();
  // The same answer to all three questions fills every position or none.
  FakeTerminal terminal({c.typed, c.typed, c.typed});
  EXPECT_EQ(ask(terminal), c.yes ? "NAR" : "   ");
}

INSTANTIATE_TEST_SUITE_P(Answers, ConverterAnswerRule,
                         ::testing::Values(AnswerCase{"LowerY", "y", true}, AnswerCase{"UpperY", "Y", true},
                                           AnswerCase{"BlanksAround", " y ", true},
                                           AnswerCase{"TabBefore", "\ty", true}, AnswerCase{"Quoted", "\"y\"", true},
                                           AnswerCase{"UpperN", "N", false}, AnswerCase{"Empty", "", false},
                                           AnswerCase{"Yes", "yes", false}, AnswerCase{"UpperYes", "YES", false},
                                           AnswerCase{"YWithTextAfter", "y n", false},
                                           AnswerCase{"QuotedBlanks", "\" y \"", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsQuestions, YesIsExactlyYInEitherCase) {
  EXPECT_TRUE(is_yes("y"));
  EXPECT_TRUE(is_yes("Y"));
  for (const char* answer : {"", "N", "yes", "Yy", " y", "y "}) EXPECT_FALSE(is_yes(answer)) << answer;
}

// Each position answers one question.
TEST(GraphicsQuestions, GraphicsAbilityIsPositional) {
  struct Case {
    std::vector<std::string> typed;
    const char* graphics;
  };
  for (const Case& c : {Case{{"y", "n", "y"}, "N R"}, Case{{"n", "y", "n"}, " A "}, Case{{"n", "n", "y"}, "  R"},
                        Case{{"y", "y", "n"}, "NA "}, Case{{"n", "n", "n"}, "   "}}) {
    SCOPED_TRACE(c.graphics);
    FakeTerminal terminal(c.typed);
    EXPECT_EQ(ask(terminal), c.graphics);
  }
}

TEST(GraphicsQuestions, CommaAnswerIsAskedAgainWithItsOwnPrompt) {
  FakeTerminal terminal({"y, please", "y", "n, no", "n", "n"});
  EXPECT_EQ(ask(terminal), "N  ");
  EXPECT_BYTES_EQ(
      "\n"
      "Chess\n"
      "Will this Door Run in NONE Graphics Mode\n"
      "Y/N ? y, please\n"
      "\n"
      "Redo from start\n"
      "Y/N ? y\n"
      "Ansi Support \n"
      "Y/N n, no\n"
      "\n"
      "Redo from start\n"
      "Y/N n\n"
      "RIP Support \n"
      "Y/N n\n",
      terminal.screen);
}

TEST(GraphicsQuestions, EndOfInputAtAQuestionIsABreak) {
  FakeTerminal terminal({"y"});
  EXPECT_THROW(ask(terminal), Break);
}

}  // namespace
}  // namespace vestrel
