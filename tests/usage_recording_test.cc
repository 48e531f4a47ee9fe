// The door list pass: which record is stamped, with what, and what reaches the disk.
#include "builder/usage_recording.h"

#include "common/failure.h"
#include "tests/test_util.h"
#include "tests/vestrel_board.h"

namespace vestrel {
namespace {

using testing::door_list_bytes;
using testing::DoorLines;

std::vector<DoorLines> five_doors() {
  return {{"Legend of the Red Dragon", "Ann", 10, "NA ", "03-01", "20:15"},
          {"Trade Wars 2002", "Bob", 20, "NAR", "03-02", "08:00"},
          {"Barren Realms Elite", "Cy", 30, "A  ", "02-28", "23:59"},
          {"Chess", "Di", 40, "N  ", "01-15", "12:00"},
          {"Usurper", "Ed", 32767, "AR ", "12-31", "00:01"}};
}

// A runtime over the real file system with a fixed clock.
struct Pass {
  testing::TempDir dir;
  testing::FakeTerminal terminal;
  testing::FakeClock clock{ClockReading{1995, 3, 3, 9, 5, 59, 0}};

  explicit Pass(std::string_view list) { testing::write_file(dir / "vestrel.dat", list); }

  DoorList run(Real door, std::string_view caller, FileSystem& files = system_file_system()) {
    Channels channels(files);
    Console console(terminal);
    Runtime runtime{files, channels, console, clock};
    DoorList list = record_usage(runtime, door_list_path(dir.path().string()), door, caller).list;
    EXPECT_EQ(channels.lowest_free(), 1) << "the list is closed";
    return list;
  }
  std::string list() const { return testing::read_file(dir / "vestrel.dat"); }
};

TEST(UsageRecording, StampsOnlyTheCallersDoor) {
  Pass pass(door_list_bytes(five_doors()));
  DoorList list = pass.run(3, "Zed Caller");
  auto expected = five_doors();
  expected[2] = {"Barren Realms Elite", "Zed Caller", 31, "A  ", "03-03", "09:05"};
  EXPECT_BYTES_EQ(door_list_bytes(expected), pass.list());
  EXPECT_EQ(list.count, 5);
  EXPECT_EQ(list.door(3).last_user, "Zed Caller");
  EXPECT_EQ(list.door(2).last_user, "Bob");
  EXPECT_EQ(pass.terminal.screen, "..");  // read, written
}

TEST(UsageRecording, NoDoorMatchesLeavesTheListAsItWas) {
  // Init mode's 0, a door past the end, doors that are not whole numbers.
  for (Real door : {0.0f, 6.0f, 0.5f, -1.0f, 2.9999998f, 3.0000002f}) {
    SCOPED_TRACE(door);
    Pass pass(door_list_bytes(five_doors()));
    pass.run(door, "Zed Caller");
    EXPECT_BYTES_EQ(door_list_bytes(five_doors()), pass.list());
  }
}

TEST(UsageRecording, OffLineDoorIsNotStampedButTheListIsRewritten) {
  auto doors = five_doors();
  doors[2].last_user = "Sysop says ** OFF LINE ** today";
  // Written back normalised: blanks around a name go, GraphicsAbility is left-justified.
  std::string list = door_list_bytes(doors);
  list.replace(list.find("Chess"), 5, "  Chess  ");
  list.replace(list.find("\r\nA  \r\n"), 7, "\r\n A \r\n");
  Pass pass(list);
  pass.run(3, "Zed Caller");
  EXPECT_BYTES_EQ(door_list_bytes(doors), pass.list());
}

TEST(UsageRecording, TimesUsedWrapsAtTheTop) {
  Pass pass(door_list_bytes(five_doors()));
  EXPECT_EQ(pass.run(5, "Zed").door(5).times_used, -32768);
  EXPECT_NE(pass.list().find("\r\n-32768 \r\n"), std::string::npos);
}

TEST(UsageRecording, DateAndTimeComeFromOneRoundedReading) {
  struct Case {
    ClockReading reading;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {{1995, 3, 3, 9, 5, 59, 0}, "03-03", "09:05"},  // seconds are dropped, not rounded in
      {{1995, 3, 3, 9, 5, 59, 49}, "03-03", "09:05"},
      {{1995, 3, 3, 9, 59, 59, 50}, "03-03", "10:00"},     // the half second carries
      {{1995, 12, 31, 23, 59, 59, 60}, "01-01", "00:00"},  // into the next year, never 24:00
      {{1996, 2, 28, 23, 59, 59, 99}, "02-29", "00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + std::string(" ") + c.time);
    DoorRecord door;
    stamp(door, "Ann", c.reading);
    EXPECT_EQ(door.date, c.date);
    EXPECT_EQ(door.time, c.time);
    EXPECT_EQ(door.times_used, 1);
  }
}

TEST(UsageRecording, CallerNamesCannotCarryCommandsCodesOrSeparators) {
  const std::pair<std::string, std::string> cases[] = {
      {"John Smith", "John Smith"},
      {"  Ann", "  Ann"},                             // leading blanks stay for this run
      {"Evil<>SL^M", "EvilSLM"},                      // no host command of a button
      {"x|1U0K78H87S0W00<>!|#", "x1U0K78H87S0W00#"},  // no RIPscrip command
      {"@0C@Red@CLS@", "0CRedCLS"},                   // no @-code of the BBS
      {"Smith, John", "Smith John"},                  // no field separator
      {"\"Quoted\" Name", "Quoted Name"},
      {"back\\slash", "backslash"},
      {std::string("Tab\tEsc\x1B[2J\x7F\r\nNul") + '\0', "TabEsc[2JNul"},
      {"Jos\x82 Cort\x82s", "Jos\x82 Cort\x82s"},                   // code page 437 letters stay
      {std::string(40, 'A'), std::string(29, 'A')},                 // cut to 29
      {"@@@@@@@@@@" + std::string(30, 'B'), std::string(29, 'B')},  // cut after dropping
      {"", ""},
      {"** OFF LINE **", "OFF LINE"},  // no caller takes a door off line
      {"Al** OFF LINE **** OFF LINE **", "AlOFF LINEOFF LINE"},
  };
  for (const auto& [caller, stored] : cases) {
    SCOPED_TRACE(testing::visible(caller));
    EXPECT_EQ(last_user_from(caller), stored);
  }
}

// A drop file without a caller's name stamps nothing: neither a blank over
// the last user's name nor a use, date or time that no name goes with.
TEST(UsageRecording, NoCallerNoStamp) {
  for (std::string_view caller : {"", "   ", "|@|", "\t\x1b", "<>!"}) {
    SCOPED_TRACE(testing::visible(caller));
    EXPECT_FALSE(names_a_caller(caller));
    Pass pass(door_list_bytes(five_doors()));
    pass.run(2, caller);
    EXPECT_BYTES_EQ(door_list_bytes(five_doors()), pass.list());
  }
  for (std::string_view caller : {"Ann", "  Ann", " |x"}) {
    SCOPED_TRACE(testing::visible(caller));
    EXPECT_TRUE(names_a_caller(caller));
  }
}

TEST(UsageRecording, DoorNumberWarningSaysWhatIsWrong) {
  DoorList list;
  list.count = 3;
  const std::string kLook = "so this run stamps none: see the *nn in the host's command for this door";
  EXPECT_EQ(door_number_warning("*05", 5, list, "/bbs/vestrel.dat"),
            "door 5 is not in the door list (3 doors in /bbs/vestrel.dat), " + kLook + ", or the list with vledit");
  EXPECT_EQ(door_number_warning("#01 /NR", 0, list, "X"), "the tail names no door (no *nn), " + kLook);
  list.count = 1;
  EXPECT_EQ(
      door_number_warning("*-1", -1, list, "C:\\DOORS\\vestrel.dat"),
      "door -1 is not in the door list (1 door in C:\\DOORS\\vestrel.dat), " + kLook + ", or the list with vledit");
  list.count = 100;
  for (Real door : {1.0f, 50.0f, 100.0f}) EXPECT_EQ(door_number_warning("*01", door, list, "X"), "") << door;
  for (Real door : {0.0f, 0.5f, 100.5f, 101.0f}) EXPECT_NE(door_number_warning("*01", door, list, "X"), "") << door;
}

TEST(UsageRecording, HostileCallerReadsBackAsStamped) {
  Pass pass(door_list_bytes(five_doors()));
  pass.run(2, "\"Mallory\", <>S9^M|@CLS@, 99 ");
  Channels channels(system_file_system());
  DoorList again = read_door_list(channels, pass.dir / "vestrel.dat");
  ASSERT_EQ(again.count, 5);
  EXPECT_EQ(again.door(2).last_user, "Mallory S9MCLS 99");
  EXPECT_EQ(again.door(2).times_used, 21);
  EXPECT_EQ(again.door(3).name, "Barren Realms Elite");
}

TEST(UsageRecording, EmptyListIsWrittenEmpty) {
  Pass pass("");
  EXPECT_EQ(pass.run(1, "Ann").count, 0);
  EXPECT_TRUE(std::filesystem::exists(pass.dir / "vestrel.dat"));
  EXPECT_EQ(pass.list(), "");
}

// The list on disk after a pass that must fail, and the failure.
void expect_refused(const std::string& list, FailureCode code) {
  Pass pass(list);
  try {
    pass.run(1, "Ann");
    ADD_FAILURE() << "the pass went through";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), code) << failure.describe();
  }
  EXPECT_BYTES_EQ(list, pass.list());
  EXPECT_EQ(pass.terminal.screen, "");
}

TEST(UsageRecording, BadListsAreLeftAsTheyAre) {
  std::string list = door_list_bytes(five_doors());
  SCOPED_TRACE("cut inside a record");
  expect_refused(list.substr(0, list.find("Chess") + 7 + 5), FailureCode::kInputPastEnd);
  SCOPED_TRACE("times used out of range");
  std::string overflow = list;
  overflow.replace(overflow.find(" 20 "), 4, " 32768 ");
  expect_refused(overflow, FailureCode::kOverflow);
  SCOPED_TRACE("more than 100 doors");
  expect_refused(door_list_bytes(std::vector<DoorLines>(101, DoorLines{"Door"})), FailureCode::kSubscriptOutOfRange);
}

TEST(UsageRecording, HundredDoorsFillTheList) {
  std::vector<DoorLines> doors(100, DoorLines{"Door"});
  Pass pass(door_list_bytes(doors));
  DoorList list = pass.run(100, "Ann");
  EXPECT_EQ(list.count, 100);
  EXPECT_EQ(list.door(100).last_user, "Ann");
}

}  // namespace
}  // namespace vestrel
