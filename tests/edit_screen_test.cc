// The edit screen: its lines and colours, the commands, adding, editing each field.
#include "editor/edit_screen.h"

#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::FakeTerminal;

DoorRecord chess() {
  DoorRecord door;
  door.name = "Chess";
  door.last_user = "Ann Smith";
  door.times_used = 12;
  door.graphics = "AR ";
  door.date = "03-04";
  door.time = "10:41";
  return door;
}

DoorList one_door() {
  DoorList list;
  list.door(1) = chess();
  list.count = 1;
  return list;
}

// Runs the screen on slot `slot` with the typed lines; gives what it showed.
std::string edit(DoorList& list, int slot, std::vector<std::string> typed) {
  FakeTerminal terminal(std::move(typed));
  Console console(terminal);
  edit_door(console, list, slot);
  return terminal.screen;
}

// One showing of the screen up to and including the typed answer.
std::string screen_of(int slot, const DoorRecord& door, std::string_view times, bool adding, std::string_view answer) {
  std::string s = "<CLS>Now Editing door number  " + std::to_string(slot) + " \n\n";
  s += "<4,0>1. Door Name <2,0>" + door.name + "\n";
  s += "<4,0>2. Last User <2,0>" + door.last_user + "\n";
  s += "<4,0>3. Times Played <2,0>" + std::string(times) + "\n";
  s += "<4,0>4. Graphics <2,0>" + door.graphics + "\n";
  s += "<4,0>5. Date  <2,0>" + door.date + "\n";
  s += "<4,0>6. Time  <2,0>" + door.time + "\n";
  s += "\n<7,0>(#) Enter Line Number to edit\n(S) to Save\n";
  s += door.off_line() ? "(O) Place back On Line\n" : "(O) to Mark as off Line\n";
  if (adding) s += "(X) to Abort ADD\n";
  s += "Enter your selection now " + std::string(answer) + "\n\n\n";
  return s;
}

TEST(EditScreen, ShowsSixColouredLinesAndCommandsThenXGoesBack) {
  DoorList list = one_door();
  EXPECT_BYTES_EQ(
      "<CLS>Now Editing door number  1 \n"
      "\n"
      "<4,0>1. Door Name <2,0>Chess\n"
      "<4,0>2. Last User <2,0>Ann Smith\n"
      "<4,0>3. Times Played <2,0> 12 \n"
      "<4,0>4. Graphics <2,0>AR \n"
      "<4,0>5. Date  <2,0>03-04\n"
      "<4,0>6. Time  <2,0>10:41\n"
      "\n"
      "<7,0>(#) Enter Line Number to edit\n"
      "(S) to Save\n"
      "(O) to Mark as off Line\n"
      "Enter your selection now X\n"
      "\n"
      "\n",
      edit(list, 1, {"X"}));
  EXPECT_EQ(list.door(1), chess());
  EXPECT_EQ(list.count, 1);
}

TEST(EditScreen, AddingShowsNewDoorValuesAndAbortLine) {
  DoorList list = one_door();
  std::string screen = edit(list, 2, {"x"});
  DoorRecord shown;
  shown.name = "NEW DOOR";
  shown.last_user = "NoBody";
  shown.date = "00-00";
  shown.time = "00:00";
  EXPECT_BYTES_EQ(screen_of(2, shown, " 0 ", true, "x"), screen);
  EXPECT_EQ(std::string(3, '\0'), list.door(2).graphics);
  EXPECT_EQ(list.count, 1) << "X abandons the add";
}

TEST(EditScreen, AddThenSaveAtOnceGainsTheNewDoor) {
  DoorList list = one_door();
  edit(list, 2, {"s"});
  ASSERT_EQ(list.count, 2);
  const DoorRecord& added = list.door(2);
  EXPECT_EQ(added.name, "NEW DOOR");
  EXPECT_EQ(added.last_user, "NoBody");
  EXPECT_EQ(added.times_used, 0);
  EXPECT_EQ(added.graphics, std::string(3, '\0'));
  EXPECT_EQ(added.date, "00-00");
  EXPECT_EQ(added.time, "00:00");
}

TEST(EditScreen, AbandonedAddLeavesItsGraphicsForTheNextAdd) {
  DoorList list = one_door();
  edit(list, 2, {"1", "Scrabble", "4", "nar", "x"});
  EXPECT_EQ(list.count, 1);
  edit(list, 2, {"S"});
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.door(2).name, "NEW DOOR");
  EXPECT_EQ(list.door(2).graphics, "NAR");
}

// While adding, an answer that matches no rule puts the new-door values back.
class AddReset : public ::testing::TestWithParam<const char*> {};

TEST_P(AddReset, NameIsNewDoorAgain) {
  DoorList list = one_door();
  std::string screen = edit(list, 2, {"1", "Scrabble", GetParam(), "S"});
  EXPECT_EQ(list.door(2).name, "NEW DOOR");
  EXPECT_NE(screen.find("1. Door Name <2,0>Scrabble\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Answers, AddReset, ::testing::Values("", "   ", "7", "0", "-1", "save", "Q"),
                         [](const auto& info) { return testing::case_name(info.param); });

TEST(EditScreen, OnAnExistingDoorUnmatchedAnswersKeepChanges) {
  DoorList list = one_door();
  std::string screen = edit(list, 1, {"1", "Go", "7", "0", "-1", "save", "", "x"});
  EXPECT_EQ(list.door(1).name, "Go");
  DoorRecord shown = chess();
  shown.name = "Go";
  // Each unmatched answer only shows the screen again.
  std::string redraw = screen_of(1, shown, " 12 ", false, "");
  EXPECT_TRUE(screen.ends_with(screen_of(1, shown, " 12 ", false, "7") + screen_of(1, shown, " 12 ", false, "0") +
                               screen_of(1, shown, " 12 ", false, "-1") + screen_of(1, shown, " 12 ", false, "save") +
                               redraw + screen_of(1, shown, " 12 ", false, "x")))
      << testing::visible(screen);
}

TEST(EditScreen, OffLineMessageAndPauseThenChangesWhileAddingStay) {
  DoorList list = one_door();
  std::string screen = edit(list, 2, {"1", "Scrabble", "o", "S"});
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.door(2).name, "Scrabble");
  EXPECT_EQ(list.door(2).last_user, "** OFF LINE **");
  EXPECT_NE(screen.find("Enter your selection now o\n\n\n"
                        "Scrabble has been marked as OFFline.\n"
                        "If a user pickes it no Door.bat file will be executed\n"
                        "To Place Back online, Change Last User to any other name.\n"
                        "or Use the (O)n line command.\n"
                        "<PAUSE 3><CLS>"),
            std::string::npos)
      << testing::visible(screen);
  EXPECT_NE(screen.find("(O) Place back On Line\n(X) to Abort ADD\n"), std::string::npos);
}

TEST(EditScreen, MarkerAnywhereCountsAsOffLineAndOPutsItBack) {
  DoorList list = one_door();
  list.door(1).last_user = "Ann ** OFF LINE ** since May";
  std::string screen = edit(list, 1, {"O", "X"});
  EXPECT_EQ(list.door(1).last_user, "NoBody");
  EXPECT_NE(screen.find("(O) Place back On Line\nEnter your selection now O\n\n\n"
                        "Chess Door Is Online.\n<PAUSE 2><CLS>"),
            std::string::npos)
      << testing::visible(screen);
  EXPECT_NE(screen.find("2. Last User <2,0>NoBody\n"), std::string::npos);
}

TEST(EditScreen, ToggleTwiceEndsOnLineAsNoBody) {
  DoorList list = one_door();
  edit(list, 1, {"o", "o", "x"});
  EXPECT_EQ(list.door(1).last_user, "NoBody");
}

TEST(EditScreen, EditingLineTwoWithoutMarkerPutsDoorOnLine) {
  DoorList list = one_door();
  list.door(1).last_user = "** OFF LINE **";
  edit(list, 1, {"2", "Bob", "x"});
  EXPECT_FALSE(list.door(1).off_line());
  EXPECT_EQ(list.door(1).last_user, "Bob");
}

TEST(EditScreen, FieldRequestAndQuestionMarkPrompt) {
  DoorList list = one_door();
  std::string screen = edit(list, 1, {"6", "23:59", "x"});
  EXPECT_EQ(list.door(1).time, "23:59");
  EXPECT_NE(screen.find("Enter your selection now 6\n\n\nEnter New Information for line #6> ? 23:59\n<CLS>"),
            std::string::npos)
      << testing::visible(screen);
}

TEST(EditScreen, GraphicsLineShowsHelpAndNar) {
  DoorList list = one_door();
  std::string screen = edit(list, 1, {"4", "ar", "x"});
  EXPECT_NE(screen.find("Enter New Information for line #4 Graphics Ability of Door\n"
                        "Enter (N) If door will run in None Graphics mode\n"
                        "Enter (A) for ansi, (R) for RIP\n"
                        "Example IF Door is Ansi and RIP enter AR\n"
                        "Or if door will run in all modes enter NAR\n"
                        "Or if door is RIP Only enter R\n"
                        "NAR > ? ar\n<CLS>"),
            std::string::npos)
      << testing::visible(screen);
}

struct FieldCase {
  const char* line;
  const char* text;
  DoorRecord expected;
};

DoorRecord chess_with(void (*change)(DoorRecord&)) {
  DoorRecord door = chess();
  change(door);
  return door;
}

class FieldEdit : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldEdit, StoresByLine) {
  const FieldCase& c = GetParam();
  SCOPED_TRACE(std::string(c.line) + " <- " + c.text);
  DoorList list = one_door();
  edit(list, 1, {c.line, c.text, "x"});
  EXPECT_EQ(list.door(1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FieldEdit,
    ::testing::Values(FieldCase{"1", "Legend of the Red Dragon",
                                chess_with([](DoorRecord& d) { d.name = "Legend of the Red Dragon"; })},
                      FieldCase{"1", "\"Chess, Go and more\"",
                                chess_with([](DoorRecord& d) { d.name = "Chess, Go and more"; })},
                      FieldCase{"2", "Bob", chess_with([](DoorRecord& d) { d.last_user = "Bob"; })},
                      FieldCase{"3", "12.5", chess_with([](DoorRecord& d) { d.times_used = 12; })},
                      FieldCase{"3", "13.5", chess_with([](DoorRecord& d) { d.times_used = 14; })},
                      FieldCase{"3", "", chess_with([](DoorRecord& d) { d.times_used = 0; })},  // empty is still 0
                      FieldCase{"3", "7 times", chess_with([](DoorRecord& d) { d.times_used = 7; })},
                      FieldCase{"3", "&H10", chess_with([](DoorRecord& d) { d.times_used = 16; })},
                      FieldCase{"3", "-32768", chess_with([](DoorRecord& d) { d.times_used = -32768; })},
                      FieldCase{"3", "32767.4", chess_with([](DoorRecord& d) { d.times_used = 32767; })},
                      FieldCase{"4", "ar", chess_with([](DoorRecord& d) { d.graphics = "AR "; })},
                      FieldCase{"4", "ansi", chess_with([](DoorRecord& d) { d.graphics = "ANS"; })},
                      FieldCase{"4", "", chess_with([](DoorRecord& d) { d.graphics = "   "; })},
                      FieldCase{"4", "xyz", chess_with([](DoorRecord& d) { d.graphics = "XYZ"; })},
                      FieldCase{"5", "May 1st", chess_with([](DoorRecord& d) { d.date = "May 1st"; })},
                      FieldCase{"6", "", chess_with([](DoorRecord& d) { d.time = ""; })},
                      FieldCase{"1abc", "Go", chess_with([](DoorRecord& d) { d.name = "Go"; })},
                      FieldCase{"2.5", "Bob", chess()},  // names no line: the text is dropped
                      FieldCase{"6.0", "01:02", chess_with([](DoorRecord& d) { d.time = "01:02"; })}),
    [](const auto& info) {
      return "Line" + testing::case_name(info.param.line) + "_" + testing::case_name(info.param.text);
    });

// Departure: a times used value out of range, or no number at all, is
// refused; nothing is lost.
struct RefusedCase {
  const char* text;
  const char* message;
};

class TimesUsedRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TimesUsedRefused, KeepsOldValueWithMessage) {
  const RefusedCase& c = GetParam();
  DoorList list = one_door();
  std::string screen = edit(list, 1, {"1", "Go", "3", c.text, "x"});
  EXPECT_EQ(list.door(1).times_used, 12);
  EXPECT_EQ(list.door(1).name, "Go");
  EXPECT_NE(screen.find("Enter New Information for line #3> ? " + std::string(c.text) + "\n" + c.message +
                        "\n<PAUSE 2><CLS>"),
            std::string::npos)
      << testing::visible(screen);
  EXPECT_NE(screen.find("3. Times Played <2,0> 12 \n"), std::string::npos);
}

constexpr const char* kOutOfRange = "Times Played must lie between -32768 and 32767.";
constexpr const char* kNotNumber = "Times Played must be a number.";

INSTANTIATE_TEST_SUITE_P(Values, TimesUsedRefused,
                         ::testing::Values(RefusedCase{"32768", kOutOfRange}, RefusedCase{"32767.5", kOutOfRange},
                                           RefusedCase{"-32769", kOutOfRange}, RefusedCase{"1e999", kOutOfRange},
                                           RefusedCase{"40000%", kOutOfRange}, RefusedCase{"99999999", kOutOfRange},
                                           RefusedCase{"abc", kNotNumber}, RefusedCase{"many", kNotNumber},
                                           RefusedCase{"-x", kNotNumber}, RefusedCase{"&HZZ", kNotNumber},
                                           RefusedCase{".", kNotNumber}),
                         testing::NamedBy<&RefusedCase::text>{});

TEST(EditScreen, RefusedTimesUsedWhileAddingKeepsTheAdd) {
  DoorList list = one_door();
  edit(list, 2, {"1", "Scrabble", "3", "70000", "S"});
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.door(2).name, "Scrabble");
  EXPECT_EQ(list.door(2).times_used, 0);
}

TEST(EditScreen, RejectedAnswerIsAskedAgainWithoutRedraw) {
  DoorList list = one_door();
  std::string screen = edit(list, 1, {"1,2", "x"});
  EXPECT_TRUE(screen.ends_with("Enter your selection now 1,2\n\nRedo from start\nEnter your selection now x\n\n\n"))
      << testing::visible(screen);
  EXPECT_EQ(screen.find("<CLS>", 1), std::string::npos);
}

TEST(EditScreen, NegativeTimesUsedShowsMinusSign) {
  DoorList list = one_door();
  list.door(1).times_used = -5;
  EXPECT_NE(edit(list, 1, {"x"}).find("3. Times Played <2,0>-5 \n"), std::string::npos);
}

}  // namespace
}  // namespace vestrel
