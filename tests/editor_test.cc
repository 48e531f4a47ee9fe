// The editor from start to save, on a real door list in a temporary directory.
#include "editor/editor.h"

#include <algorithm>
#include <sstream>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;
using testing::TempDir;

// The runtime of one editor run over a temporary directory.
struct EditorRun {
  explicit EditorRun(std::vector<std::string> typed) : terminal(std::move(typed)) {}

  int run(const std::string& path) {
    return run_interactive("vledit", runtime, err, [&] { run_editor(runtime, path); });
  }

  FakeTerminal terminal;
  FakeClock clock{ClockReading{}};
  testing::FaultyFileSystem files{system_file_system()};
  Channels channels{files};
  Console console{terminal};
  Runtime runtime{files, channels, console, clock};
  std::ostringstream err;
};

std::string door_lines(std::string_view name) {
  return std::string(name) + "\r\nNoBody\r\n 0 \r\nA  \r\n00-00\r\n00:00\r\n";
}

std::string doors(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += door_lines("Door " + std::to_string(i));
  return bytes;
}

// Departure: the sysop sees where a new list would go, and nothing reaches
// the disk before X.
TEST(Editor, MissingListIsAnnouncedAndCreatedOnlyAtX) {
  TempDir dir;
  EditorRun run({"1", "x"});
  EXPECT_EQ(run.run(dir / "vestrel.dat"), 0);
  EXPECT_BYTES_EQ("<CLS>No vestrel.dat here: starting a new door list in " +
                      std::filesystem::canonical(dir.path()).string() +
                      "\n"
                      "Vestrel Edit AT Work.....Reading Vestrel.dat \n"
                      " 0  Doors Read.\n"
                      "<PAUSE 3>"
                      "<CLS>                      Vestrel Editor\n"
                      "----------------------------------------------------------------------------\n"
                      "Enter Door Number to edit, (A) to add, (X) to exit 1\n"
                      "<CLS>                      Vestrel Editor\n"
                      "----------------------------------------------------------------------------\n"
                      "Enter Door Number to edit, (A) to add, (X) to exit x\n"
                      "\n"
                      "Vestrel.dat Updated\n"
                      "<4,0>Run Vestrel with out any command line parameters to update Menus\n",
                  run.terminal.screen);
  EXPECT_TRUE(std::filesystem::exists(dir / "vestrel.dat"));
  EXPECT_EQ(testing::read_file(dir / "vestrel.dat"), "");
}

TEST(Editor, BreakWithoutListLeavesNothingOnDisk) {
  TempDir dir;
  for (std::vector<std::string> typed : {std::vector<std::string>{}, {"a", "1", "Chess", "s"}}) {
    EditorRun run(typed);
    EXPECT_EQ(run.run(dir / "vestrel.dat"), 0);
    EXPECT_TRUE(run.terminal.screen.ends_with("(X) to exit \n*Break*\n")) << testing::visible(run.terminal.screen);
    EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{});
  }
}

TEST(Editor, OneDotPerDoorAndTheCount) {
  TempDir dir;
  testing::write_file(dir / "vestrel.dat", doors(3));
  EditorRun run({"x"});
  run.run(dir / "vestrel.dat");
  EXPECT_TRUE(
      run.terminal.screen.starts_with("<CLS>Vestrel Edit AT Work.....Reading Vestrel.dat ...\n 3  Doors Read.\n<CLS>"));
}

TEST(Editor, XRewritesTheListNormalised) {
  TempDir dir;
  testing::write_file(dir / "vestrel.dat",
                      "  Chess  \r\nAnn\r\n7\r\n A \r\n03-04\r\n10:41\r\n"
                      "Go\r\n** OFF LINE **\r\n  -5  \r\nNARX\r\n12-31\r\n23:59\r\n");
  EditorRun run({"X"});
  EXPECT_EQ(run.run(dir / "vestrel.dat"), 0);
  EXPECT_BYTES_EQ(
      "Chess\r\nAnn\r\n 7 \r\nA  \r\n03-04\r\n10:41\r\n"
      "Go\r\n** OFF LINE **\r\n-5 \r\nNAR\r\n12-31\r\n23:59\r\n",
      testing::read_file(dir / "vestrel.dat"));
}

TEST(Editor, ChangesReachTheFileOnlyAtX) {
  TempDir dir;
  std::string before = doors(2);
  testing::write_file(dir / "vestrel.dat", before);
  EditorRun run({"2", "1", "Checkers", "s", "a", "s"});  // the input ends before X
  EXPECT_EQ(run.run(dir / "vestrel.dat"), 0);
  EXPECT_TRUE(run.terminal.screen.ends_with("*Break*\n"));
  EXPECT_BYTES_EQ(before, testing::read_file(dir / "vestrel.dat"));
}

TEST(Editor, EditsAndAddsAreSavedAtX) {
  TempDir dir;
  testing::write_file(dir / "vestrel.dat", doors(2));
  EditorRun run({"2", "1", "\"Checkers, Deluxe\"", "x", "a", "4", "r", "s", "x"});
  EXPECT_EQ(run.run(dir / "vestrel.dat"), 0);
  EXPECT_BYTES_EQ(door_lines("Door 1") + door_lines("\"Checkers, Deluxe\"") +
                      "NEW DOOR\r\nNoBody\r\n 0 \r\nR  \r\n00-00\r\n00:00\r\n",
                  testing::read_file(dir / "vestrel.dat"));
}

TEST(Editor, FullListRefusesAddWithMessageAndPause) {
  TempDir dir;
  std::string hundred = doors(100);
  testing::write_file(dir / "vestrel.dat", hundred);
  EditorRun run({"", "", "a", "", "", "x"});
  EXPECT_EQ(run.run(dir / "vestrel.dat"), 0);
  EXPECT_NE(run.terminal.screen.find("(X) to exit a\nThe door list is full (100 doors).\n<PAUSE 2><CLS>"),
            std::string::npos)
      << testing::visible(run.terminal.screen);
  EXPECT_EQ(run.terminal.screen.find("Now Editing"), std::string::npos);
  EXPECT_BYTES_EQ(hundred, testing::read_file(dir / "vestrel.dat"));
}

TEST(Editor, NinetyNineDoorsTakeOneMore) {
  TempDir dir;
  testing::write_file(dir / "vestrel.dat", doors(99));
  EditorRun run({"", "", "a", "s", "", "", "x"});
  EXPECT_EQ(run.run(dir / "vestrel.dat"), 0);
  EXPECT_NE(run.terminal.screen.find("Now Editing door number  100 \n"), std::string::npos);
  // A slot never used keeps its three NUL bytes of GraphicsAbility.
  EXPECT_BYTES_EQ(doors(99) + "NEW DOOR\r\nNoBody\r\n 0 \r\n" + std::string(3, '\0') + "\r\n00-00\r\n00:00\r\n",
                  testing::read_file(dir / "vestrel.dat"));
}

TEST(Editor, FailedSaveLeavesTheOldListWhole) {
  TempDir dir;
  std::string before = doors(3);
  testing::write_file(dir / "vestrel.dat", before);
  EditorRun run({"1", "1", "Checkers", "x", "x"});
  run.files.disk_space = 50;
  std::string path = dir / "vestrel.dat";
  EXPECT_EQ(run.run(path), kFailureStatus);
  EXPECT_EQ(run.err.str(), "vledit: Disk full (error 61), file " + path + "\n");
  EXPECT_TRUE(run.terminal.screen.ends_with("(X) to exit x\n")) << testing::visible(run.terminal.screen);
  EXPECT_BYTES_EQ(before, testing::read_file(path));
  EXPECT_EQ(testing::list_dir(dir.path()), (std::vector<std::string>{"vestrel.dat", "vestrel.lck"}));
}

// Answers prompts, and at each one notes whether another program could take
// the door list's lock just then.
class LockProbingTerminal : public FakeTerminal {
 public:
  LockProbingTerminal(std::vector<std::string> typed, std::string list_path)
      : FakeTerminal(std::move(typed)), list_path_(std::move(list_path)) {}

  std::optional<Text> read_line() override {
    try {
      lock_beside_list();
      lock_free.push_back(true);
    } catch (const Failure&) {
      lock_free.push_back(false);
    }
    return FakeTerminal::read_line();
  }

  std::vector<bool> lock_free;

 private:
  void lock_beside_list() {
    system_file_system().lock_beside(list_path_, kDoorListLockName, std::chrono::milliseconds(0));
  }
  std::string list_path_;
};

TEST(Editor, ListIsNotLockedWhileTheSysopTypes) {
  TempDir dir;
  std::string path = dir / "vestrel.dat";
  testing::write_file(path, doors(1));
  LockProbingTerminal terminal({"1", "x", "x"}, path);
  FakeClock clock{ClockReading{}};
  Channels channels{system_file_system()};
  Console console{terminal};
  Runtime runtime{system_file_system(), channels, console, clock};
  std::ostringstream err;
  EXPECT_EQ(run_interactive("vledit", runtime, err, [&] { run_editor(runtime, path); }), 0);
  EXPECT_EQ(terminal.lock_free, (std::vector<bool>{true, true, true}));
}

// Failures at start-up: the report, status 1, and the file as it was.
struct LoadFailureCase {
  const char* name;
  std::string bytes;
  const char* report;
  int door;            // where it happened; one dot for each door begun before
  std::string answer;  // to the offer of a repair, refused; none when there is none
};

std::string kept_doors(int count) {
  return count == 1 ? "the 1 whole door before it" : "the " + std::to_string(count) + " whole doors before it";
}

// The offer of a repair of a list cut short inside door cut, with whole doors before it.
std::string repair_offer(int cut, const std::string& kept, const std::string& copy = "vestrel.bad") {
  return "Vestrel.dat is cut short: door " + std::to_string(cut) + " ends before its six lines do.\n" +
         "Repair keeps " + kept + " and drops door " + std::to_string(cut) + ".\n" +
         "The damaged file is saved first, unchanged, as " + copy + ".\n" + "Repair Vestrel.dat Y/N ? ";
}

constexpr std::string_view kNothingRepaired = "Nothing was repaired: Vestrel.dat is left as it is.\n";

class LoadFailure : public ::testing::TestWithParam<LoadFailureCase> {};

TEST_P(LoadFailure, StopsWithReportAndLeavesFile) {
  const LoadFailureCase& c = GetParam();
  TempDir dir;
  testing::write_file(dir / "vestrel.dat", c.bytes);
  EditorRun run({c.answer.empty() ? "x" : c.answer});
  std::string path = dir / "vestrel.dat";
  EXPECT_EQ(run.run(path), kFailureStatus);
  EXPECT_EQ(run.err.str(),
            "vledit: " + std::string(c.report) + ", file " + path + ", door " + std::to_string(c.door) + "\n");
  std::string dots(static_cast<std::size_t>(std::min(c.door, kDoorCapacity)), '.');
  std::string refused =
      c.answer.empty() ? ""
                       : repair_offer(c.door, kept_doors(c.door - 1)) + c.answer + "\n" + std::string(kNothingRepaired);
  EXPECT_BYTES_EQ("<CLS>Vestrel Edit AT Work.....Reading Vestrel.dat " + dots + "\n" + refused, run.terminal.screen);
  EXPECT_BYTES_EQ(c.bytes, testing::read_file(path));
  EXPECT_EQ(testing::list_dir(dir.path()), (std::vector<std::string>{"vestrel.dat", "vestrel.lck"}));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LoadFailure,
    ::testing::Values(LoadFailureCase{"CutInsideRecord", doors(2) + "Door 3\r\nNoBody\r\n 0 \r\n",
                                      "Input past end of file (error 62)", 3, "x"},
                      LoadFailureCase{"FinalEmptyLine", doors(1) + "\r\n", "Input past end of file (error 62)", 2, "N"},
                      LoadFailureCase{"TimesUsedOverflow", "Chess\r\nAnn\r\n 32768 \r\nA  \r\n00-00\r\n00:00\r\n",
                                      "Overflow (error 6)", 1, ""},
                      LoadFailureCase{"MoreThanAHundredDoors", doors(101), "Subscript out of range (error 9)", 101,
                                      ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Repairs: a list cut short inside its last door, answered yes.
std::string repaired_screen(int kept, const std::string& copy = "vestrel.bad") {
  return "y\nThe damaged file is saved as " + copy + ".\n" + (kept < 10 ? " " : "") + std::to_string(kept) +
         "  Doors Kept.\n<PAUSE 3><CLS>";
}

// The list of three doors cut at every byte of door 3: the repair is
// offered exactly where door 3 lacks a line, the damaged bytes are kept
// as vestrel.bad, and the list keeps doors 1 and 2 with every field.
TEST(EditorRepair, ListCutAtEveryByteOfItsLastDoor) {
  const std::string full = doors(3);
  const std::size_t last_door = doors(2).size();
  const std::size_t time_line = full.size() - std::string_view("00:00\r\n").size();
  for (std::size_t cut = last_door; cut <= full.size(); ++cut) {
    const std::string damaged = full.substr(0, cut);
    SCOPED_TRACE(testing::visible(damaged.substr(last_door)));
    TempDir dir;
    std::string path = dir / "vestrel.dat";
    testing::write_file(path, damaged);
    EditorRun run({"y", "x"});
    EXPECT_EQ(run.run(path), 0);
    const std::string& screen = run.terminal.screen;
    bool offered = screen.find(repair_offer(3, kept_doors(2)) + repaired_screen(2)) != std::string::npos;
    if (cut > last_door && cut <= time_line) {
      EXPECT_TRUE(offered) << testing::visible(screen);
      EXPECT_BYTES_EQ(damaged, testing::read_file(dir / "vestrel.bad"));
      EXPECT_BYTES_EQ(doors(2), testing::read_file(path));
      EXPECT_EQ(screen.find(" 3. "), std::string::npos);
    } else {
      // A whole list, or one whose time line is cut and reads: no repair.
      EXPECT_EQ(screen.find("Repair"), std::string::npos) << testing::visible(screen);
      EXPECT_EQ(testing::list_dir(dir.path()), (std::vector<std::string>{"vestrel.dat", "vestrel.lck"}));
      std::string saved = cut == last_door ? doors(2) : full.substr(0, std::min(cut, full.size() - 2)) + "\r\n";
      EXPECT_BYTES_EQ(saved, testing::read_file(path));
    }
  }
}

TEST(EditorRepair, WholeScreenThenAnAddFromAnUnusedSlot) {
  TempDir dir;
  std::string path = dir / "vestrel.dat";
  // Cut after door 3's graphics, which an added door must not take.
  std::string damaged = doors(2) + "Door 3\r\nNoBody\r\n 4 \r\nNAR\r\n03-0";
  testing::write_file(path, damaged);
  EditorRun run({"Y", "a", "s", "x"});
  EXPECT_EQ(run.run(path), 0);
  EXPECT_TRUE(run.terminal.screen.starts_with(
      "<CLS>Vestrel Edit AT Work.....Reading Vestrel.dat ...\n" + repair_offer(3, kept_doors(2)) +
      "Y\nThe damaged file is saved as vestrel.bad.\n"
      " 2  Doors Kept.\n"
      "<PAUSE 3>"
      "<CLS>                      Vestrel Editor\n"
      "----------------------------------------------------------------------------\n"
      " 1. Door 1                               2. Door 2\n"
      "Enter Door Number to edit, (A) to add, (X) to exit a\n"
      "<CLS>Now Editing door number  3 \n"))
      << testing::visible(run.terminal.screen);
  EXPECT_BYTES_EQ(damaged, testing::read_file(dir / "vestrel.bad"));
  EXPECT_BYTES_EQ(doors(2) + "NEW DOOR\r\nNoBody\r\n 0 \r\n" + std::string(3, '\0') + "\r\n00-00\r\n00:00\r\n",
                  testing::read_file(path));
}

TEST(EditorRepair, ACutFirstDoorLeavesAnEmptyList) {
  TempDir dir;
  std::string path = dir / "vestrel.dat";
  testing::write_file(path, "Chess\r\nAnn\r\n");
  EditorRun run({"y", "x"});
  EXPECT_EQ(run.run(path), 0);
  EXPECT_NE(run.terminal.screen.find(repair_offer(1, "no door") + repaired_screen(0)), std::string::npos)
      << testing::visible(run.terminal.screen);
  EXPECT_BYTES_EQ("Chess\r\nAnn\r\n", testing::read_file(dir / "vestrel.bad"));
  EXPECT_BYTES_EQ("", testing::read_file(path));
}

// A sysop who repairs twice keeps both damaged files.
TEST(EditorRepair, EarlierDamagedCopiesAreKept) {
  TempDir dir;
  std::string path = dir / "vestrel.dat";
  std::string damaged = doors(1) + "Door 2\r\n";
  testing::write_file(path, damaged);
  testing::write_file(dir / "VESTREL.BAD", "first");
  testing::write_file(dir / "vestrel.b01", "second");
  EditorRun run({"y", "x"});
  EXPECT_EQ(run.run(path), 0);
  EXPECT_NE(run.terminal.screen.find(repair_offer(2, kept_doors(1), "vestrel.b02") + repaired_screen(1, "vestrel.b02")),
            std::string::npos)
      << testing::visible(run.terminal.screen);
  EXPECT_EQ(testing::read_file(dir / "VESTREL.BAD"), "first");
  EXPECT_EQ(testing::read_file(dir / "vestrel.b01"), "second");
  EXPECT_BYTES_EQ(damaged, testing::read_file(dir / "vestrel.b02"));
  EXPECT_BYTES_EQ(doors(1), testing::read_file(path));
}

// Changes the list while the sysop answers the offer.
class ListChangingTerminal : public FakeTerminal {
 public:
  ListChangingTerminal(std::vector<std::string> typed, std::string list_path, std::string bytes)
      : FakeTerminal(std::move(typed)), list_path_(std::move(list_path)), bytes_(std::move(bytes)) {}

  std::optional<Text> read_line() override {
    testing::write_file(list_path_, bytes_);
    return FakeTerminal::read_line();
  }

 private:
  std::string list_path_;
  std::string bytes_;
};

TEST(EditorRepair, NothingIsWrittenWhenTheListChangedWhileAnswering) {
  TempDir dir;
  std::string path = dir / "vestrel.dat";
  testing::write_file(path, doors(1) + "Door 2\r\n");
  // Another node's vledit has already repaired it, and added a door.
  ListChangingTerminal terminal({"y"}, path, doors(2));
  FakeClock clock{ClockReading{}};
  Channels channels{system_file_system()};
  Console console{terminal};
  Runtime runtime{system_file_system(), channels, console, clock};
  std::ostringstream err;
  EXPECT_EQ(run_interactive("vledit", runtime, err, [&] { run_editor(runtime, path); }), kFailureStatus);
  EXPECT_TRUE(terminal.screen.ends_with("Y/N ? y\nVestrel.dat was changed while you answered: nothing was repaired.\n"))
      << testing::visible(terminal.screen);
  EXPECT_EQ(err.str(), "vledit: Input past end of file (error 62), file " + path + ", door 2\n");
  EXPECT_BYTES_EQ(doors(2), testing::read_file(path));
  EXPECT_EQ(testing::list_dir(dir.path()), (std::vector<std::string>{"vestrel.dat", "vestrel.lck"}));
}

TEST(EditorRepair, ACopyThatFailsLeavesTheListAsItWas) {
  TempDir dir;
  std::string path = dir / "vestrel.dat";
  std::string damaged = doors(2) + "Door 3\r\n";
  testing::write_file(path, damaged);
  EditorRun run({"y", "x"});
  run.files.disk_space = 20;
  EXPECT_EQ(run.run(path), kFailureStatus);
  EXPECT_EQ(run.err.str(), "vledit: Disk full (error 61), file " + (dir / "vestrel.bad") + "\n");
  EXPECT_BYTES_EQ(damaged, testing::read_file(path));
  EXPECT_EQ(testing::list_dir(dir.path()), (std::vector<std::string>{"vestrel.dat", "vestrel.lck"}));
}

}  // namespace
}  // namespace vestrel
