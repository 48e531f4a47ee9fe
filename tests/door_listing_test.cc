// The listing screen: two columns padded to 40, the page pause, the selection answers.
#include "editor/door_listing.h"

#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::FakeTerminal;

constexpr std::string_view kHead =
    "<CLS>                      Vestrel Editor\n"
    "----------------------------------------------------------------------------\n";
constexpr std::string_view kPrompt = "Enter Door Number to edit, (A) to add, (X) to exit ";

DoorList list_of(std::vector<std::string> names) {
  DoorList list;
  for (const std::string& name : names) list.door(++list.count).name = name;
  return list;
}

std::string listing_screen(const DoorList& list, std::vector<std::string> typed) {
  FakeTerminal terminal(std::move(typed));
  Console console(terminal);
  show_listing(console, list);
  return terminal.screen;
}

TEST(ListingEntry, NumberHasItsSignPositionAndNoTrailingBlank) {
  EXPECT_EQ(listing_entry(7, "Chess"), " 7. Chess");
  EXPECT_EQ(listing_entry(100, ""), " 100. ");
}

TEST(ShowListing, EmptyListShowsTitleDashesAndPrompt) {
  EXPECT_BYTES_EQ(std::string(kHead) + std::string(kPrompt) + "x\n", listing_screen(DoorList{}, {"x"}));
}

TEST(ShowListing, GivesTheAnswerAsThePromptRulesTakeIt) {
  FakeTerminal terminal({"  2 "});
  Console console(terminal);
  EXPECT_EQ(show_listing(console, list_of({"A", "B"})), "2");
}

TEST(ShowListing, OneDoorIsPaddedToFortyColumns) {
  EXPECT_BYTES_EQ(std::string(kHead) + " 1. Chess                               \n" + std::string(kPrompt) + "x\n",
                  listing_screen(list_of({"Chess"}), {"x"}));
}

TEST(ShowListing, RightEntryStartsInColumn41AndOddCountEndsAlone) {
  std::string screen = listing_screen(list_of({"Legend of the Red Dragon", "Tradewars 2002", "Usurper"}), {"x"});
  EXPECT_BYTES_EQ(std::string(kHead) +
                      " 1. Legend of the Red Dragon             2. Tradewars 2002\n"
                      " 3. Usurper                             \n" +
                      std::string(kPrompt) + "x\n",
                  screen);
}

TEST(ShowListing, LeftEntryOfFortyOrMoreIsNeitherPaddedNorCut) {
  std::string exactly_forty(36, 'n');  // " 1. " and 36 characters
  std::string longer(50, 'm');
  std::string screen = listing_screen(list_of({exactly_forty, "Two", longer, "Four"}), {"x"});
  EXPECT_BYTES_EQ(std::string(kHead) + " 1. " + exactly_forty + " 2. Two\n" + " 3. " + longer + " 4. Four\n" +
                      std::string(kPrompt) + "x\n",
                  screen);
}

// Where the page pauses fall, by door count: after doors 40 and 80 only.
struct PauseCase {
  int doors;
  std::vector<int> pause_after_line;  // listing line numbers (from 1) followed by a pause
};

class ListingPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(ListingPause, PausesAfterEveryFortiethDoor) {
  const PauseCase& c = GetParam();
  DoorList list;
  for (int i = 1; i <= c.doors; ++i) list.door(++list.count).name = "D";
  std::vector<std::string> typed(c.pause_after_line.size(), "");
  typed.push_back("x");
  std::string screen = listing_screen(list, typed);

  std::vector<int> found;
  int line_number = 0;
  std::size_t start = kHead.size();
  for (std::size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = screen.substr(start, end - start);
    if (line == "Press enter to continue? ") {
      found.push_back(line_number);
    } else if (line.rfind(" ", 0) == 0) {
      ++line_number;
    }
  }
  EXPECT_EQ(found, c.pause_after_line);
  EXPECT_EQ(line_number, (c.doors + 1) / 2);
}

INSTANTIATE_TEST_SUITE_P(Counts, ListingPause,
                         ::testing::Values(PauseCase{39, {}}, PauseCase{40, {20}}, PauseCase{41, {20}},
                                           PauseCase{79, {20}}, PauseCase{80, {20, 40}}, PauseCase{100, {20, 40}}),
                         [](const auto& info) { return std::to_string(info.param.doors) + "Doors"; });

TEST(ShowListing, PauseAnswerIsDiscardedAndListingGoesOnBelow) {
  DoorList list;
  for (int i = 1; i <= 41; ++i) list.door(++list.count).name = "D";
  std::string screen = listing_screen(list, {"1", "5"});
  EXPECT_NE(screen.find(" 39. D                                   40. D\n"
                        "Press enter to continue? 1\n"
                        " 41. D                                  \n" +
                        std::string(kPrompt) + "5\n"),
            std::string::npos)
      << testing::visible(screen);
  EXPECT_EQ(screen.find("<CLS>", 1), std::string::npos);
}

TEST(ShowListing, RejectedPauseAnswerIsAskedAgain) {
  DoorList list;
  for (int i = 1; i <= 40; ++i) list.door(++list.count).name = "D";
  std::string screen = listing_screen(list, {"a,b", "", "x"});
  EXPECT_NE(screen.find("Press enter to continue? a,b\n\nRedo from start\nPress enter to continue? \n" +
                        std::string(kPrompt) + "x\n"),
            std::string::npos)
      << testing::visible(screen);
}

struct SelectionCase {
  const char* answer;
  Selection::Kind kind;
  int door;
};

class SelectionAnswer : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionAnswer, SelectsAsTheFirstMatchingRuleSays) {
  const SelectionCase& c = GetParam();
  SCOPED_TRACE(c.answer);
  Selection selection = interpret_selection(c.answer, 3);
  EXPECT_EQ(selection.kind, c.kind);
  if (c.kind == Selection::Kind::kDoor) {
    EXPECT_EQ(selection.door, c.door);
  }
}

using K = Selection::Kind;
INSTANTIATE_TEST_SUITE_P(Answers, SelectionAnswer,
                         ::testing::Values(SelectionCase{"A", K::kAdd, 0}, SelectionCase{"a", K::kAdd, 0},
                                           SelectionCase{"X", K::kExit, 0}, SelectionCase{"x", K::kExit, 0},
                                           SelectionCase{"Ax", K::kNothing, 0}, SelectionCase{"add", K::kNothing, 0},
                                           SelectionCase{"", K::kNothing, 0}, SelectionCase{"0", K::kNothing, 0},
                                           SelectionCase{"-1", K::kNothing, 0}, SelectionCase{"4", K::kNothing, 0},
                                           SelectionCase{"3", K::kDoor, 3}, SelectionCase{"2abc", K::kDoor, 2},
                                           SelectionCase{"1 2", K::kNothing, 0},  // reads as 12
                                           SelectionCase{"&H2", K::kDoor, 2}, SelectionCase{"2.0", K::kDoor, 2},
                                           SelectionCase{"2.5", K::kNothing, 0}, SelectionCase{"0.4", K::kNothing, 0},
                                           SelectionCase{"1e999", K::kNothing, 0},
                                           SelectionCase{"40000%", K::kNothing, 0}),
                         testing::NamedBy<&SelectionCase::answer>{});

}  // namespace
}  // namespace vestrel
