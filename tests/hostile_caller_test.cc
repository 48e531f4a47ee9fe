// Callers who name themselves in markup: from DOOR.SYS through the stamp to
// both menus and back out of the door list, nothing of it stays markup.
#include <cctype>
#include <string>

#include "builder/menu_templates.h"
#include "common/door_list.h"
#include "tests/test_util.h"
#include "tests/vestrel_board.h"
#include "tests/whole_menus.h"

namespace vestrel {
namespace {

using testing::DoorLines;

constexpr int kDoors = 5;
constexpr int kDoor = 3;  // the door the callers pick, in row 3 of page 1

std::vector<DoorLines> five_doors() {
  std::vector<DoorLines> doors;
  for (const char* name : {"Trade Wars 2002", "Legend of the Red Dragon", "Chess", "Usurper", "Tele-Arena"}) {
    DoorLines door;
    door.name = name;
    door.times_used = 41;
    doors.push_back(door);
  }
  return doors;
}

// DOOR.SYS in the published layout with the caller's bytes on line 10,
// as the BBS wrote them.
std::string door_sys_with_name(std::string_view name) {
  std::string bytes;
  for (int line = 1; line <= 52; ++line) {
    if (line == 10) bytes += name;
    else if (line == 2) bytes += "28800";
    else if (line == 20) bytes += "RIP";
    else bytes += "value " + std::to_string(line);
    bytes += "\r\n";
  }
  return bytes;
}

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Door 3's lines, Chess used 42 times on 03-03 at 10:41, with last user.
std::string expected_rip_line(const std::string& last_user) {
  return std::string(MenuTemplates::RipRowButton3) + padded("Chess", 25) + padded(last_user, 20) +
         "   42  NAR  03-03   10:41<>S3^M";
}
std::string expected_text_line(const std::string& last_user) {
  return "@0B@ \xB3  @0F@3 " + padded("Chess", 24) + padded(last_user, 20) + "   42  NAR  03-03  10:41@0B@ \xB3";
}

// The lines of a file that holds line.
bool has_line(const std::string& file, const std::string& line) {
  return ("\r\n" + file).find("\r\n" + line + "\r\n") != std::string::npos;
}

struct Hostile {
  const char* what;
  std::string name;       // line 10 of DOOR.SYS, as the BBS wrote it
  std::string last_user;  // what the menus show, at most 29 bytes
};

void PrintTo(const Hostile& caller, std::ostream* out) { *out << caller.what; }

std::string all_high_bytes() {
  std::string bytes;
  for (int b = 0x80; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  return bytes;
}

const Hostile kCallers[] = {
    {"RIPscrip button", "|1U0K78H87S0W00<>Evil<>SX^M", "1U0K78H87S0W00EvilSXM"},
    {"RIPscrip line start", "!|w0000271610|v0000HR9P|*|#", "w0000271610v0000HR9P*#"},
    {"host command", "Ann<>SL^M", "AnnSLM"},
    {"carets", "^M^M^Mlogoff^C", "MMMlogoffC"},
    {"BBS at-codes", "@CLS@@0C@Mallory@PAUSE@", "CLS0CMalloryPAUSE"},
    {"at-codes only", "@0F@@LEFT@", "0FLEFT"},
    {"commas", "Smith, John, Jr", "Smith John Jr"},
    {"leading double quote", "\"Quoted\" Caller", "Quoted Caller"},
    {"quote inside", "Ann \"The Hammer\" Lee", "Ann The Hammer Lee"},
    {"backslashes", "C:\\DOS\\EVIL.BAT", "C:DOSEVIL.BAT"},
    {"escape sequences", "\x1B[2J\x1B[31mRed", "[2J[31mRed"},
    {"tab and delete",
     "\tTab\x7F"
     "bed",
     "Tabbed"},
    {"line feed alone", "Ann\nEvil", "AnnEvil"},
    {"line feed then carriage return", "Ann\n\rEvil", "AnnEvil"},
    {"carriage return alone ends the line", "Ann\rDrop", "Ann"},
    {"NUL bytes", std::string("Ann\0\0Nul", 8), "AnnNul"},
    {"Ctrl-Z ends the file", "Ann\x1AZed", "Ann"},
    {"code page 437 letters",
     "Ren\x82"
     "e M\x94ller",
     "Ren\x82"
     "e M\x94ller"},
    {"code page 437 box bytes", "\xDA\xC4\xBF \xB3 \xC0\xD9", "\xDA\xC4\xBF \xB3 \xC0\xD9"},
    {"every byte above 127", all_high_bytes(), all_high_bytes().substr(0, 29)},
    {"off-line marker", "** OFF LINE **", "OFF LINE"},
    {"cut after dropping", std::string(12, '@') + std::string(35, 'A'), std::string(29, 'A')},
    {"nothing left", "<>^|@!,\"\\", ""},
};

class HostileCaller : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileCaller, MenusAndListCarryNoneOfItAsMarkup) {
  const Hostile& caller = GetParam();
  testing::Board board;
  board.write("work/vestrel.dat", testing::door_list_bytes(five_doors()));
  board.write("DOOR.SYS", door_sys_with_name(caller.name));

  testing::VestrelRun run = board.run("*03");
  EXPECT_EQ(run.screen.find(" error"), std::string::npos) << run.screen;
  if (caller.last_user.empty()) {
    // A name that leaves nothing names no caller: no blank is stamped over
    // the last user's, and the sysop is told (run_driver_test says how).
    EXPECT_TRUE(run.err.starts_with("vestrel: warning: drop file ")) << run.err;
    EXPECT_BYTES_EQ(testing::door_list_bytes(five_doors()), board.read("work/vestrel.dat"));
    return;
  }
  EXPECT_EQ(run.err, "");

  // Door 3's lines, byte for byte, and both menus whole around them.
  std::string rip = board.read("menus/vl.rip"), text = board.read("menus/vl.bbs");
  EXPECT_TRUE(has_line(rip, expected_rip_line(caller.last_user)))
      << testing::visible(expected_rip_line(caller.last_user));
  EXPECT_TRUE(has_line(text, expected_text_line(caller.last_user)))
      << testing::visible(expected_text_line(caller.last_user));
  testing::MenuReading menus = testing::read_whole_menus(rip, text, kDoors, false);
  EXPECT_EQ(menus.fault, "");
  ASSERT_EQ(menus.doors.size(), static_cast<std::size_t>(kDoors));
  EXPECT_EQ(menus.doors[kDoor - 1].hotkey, "3");
  // Of the markup characters, the caller's column holds none.
  EXPECT_EQ(menus.doors[kDoor - 1].last_user.find_first_of(std::string("!\"<>@\\^|,\x1B\r\n\x1A\0", 15)),
            std::string::npos);

  // The list reads back: five doors, their names, door 3's stamp.
  Channels channels(system_file_system());
  DoorList list = read_door_list(channels, board.dir / "work/vestrel.dat");
  ASSERT_EQ(list.count, kDoors);
  const std::vector<DoorLines> doors = five_doors();
  for (int i = 1; i <= kDoors; ++i) {
    const DoorLines& before = doors[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(list.door(i).name, before.name);
    EXPECT_EQ(list.door(i).last_user, i == kDoor ? caller.last_user : before.last_user);
    EXPECT_EQ(list.door(i).times_used, i == kDoor ? 42 : 41);
    EXPECT_FALSE(list.door(i).off_line());
  }
  EXPECT_EQ(list.door(kDoor).date, "03-03");
  EXPECT_EQ(list.door(kDoor).time, "10:41");
}

// A Ctrl-Z in the name ends what vestrel reads of DOOR.SYS, but a rewrite
// for "/BD" and "/NR" keeps every line the BBS wrote after it.
TEST(HostileCallerDropFile, CtrlZInTheNameLosesNoLineOfDoorSys) {
  testing::Board board;
  board.write("work/vestrel.dat", testing::door_list_bytes(five_doors()));
  std::string original = door_sys_with_name("Ann\x1AZed");
  board.write("DOOR.SYS", original);

  testing::VestrelRun run = board.run("*03 /BD /NR");

  EXPECT_EQ(run.err, "");
  std::string expected = original;
  expected.replace(expected.find("28800"), 5, "19200");  // line 20 lies past the Ctrl-Z: unread, unchanged
  EXPECT_BYTES_EQ(expected, board.read("DOOR.SYS"));
}

INSTANTIATE_TEST_SUITE_P(Callers, HostileCaller, ::testing::ValuesIn(kCallers), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// One whole example spelled out: a caller who tries to plant a button that
// sends the BBS a command of his own.
TEST(HostileCaller, PlantedButtonIsJustText) {
  testing::Board board;
  board.write("work/vestrel.dat", testing::door_list_bytes(five_doors()));
  board.write("DOOR.SYS", door_sys_with_name("X<>S9^M|1U0K78H87S0W00<>Own<>G^M"));
  board.run("*03");
  EXPECT_TRUE(
      has_line(board.read("menus/vl.rip"),
               "!|1U0K64H86O0W00<>Chess                    XS9M1U0K78H87S0W00Ow   42  NAR  03-03   10:41<>S3^M"));
  EXPECT_TRUE(
      has_line(board.read("menus/vl.bbs"),
               "@0B@ \xB3  @0F@3 Chess                   XS9M1U0K78H87S0W00Ow   42  NAR  03-03  10:41@0B@ \xB3"));
  std::vector<DoorLines> stamped = five_doors();
  stamped[kDoor - 1] = {"Chess", "XS9M1U0K78H87S0W00OwnGM", 42, "NAR", "03-03", "10:41"};
  EXPECT_BYTES_EQ(testing::door_list_bytes(stamped), board.read("work/vestrel.dat"));
}

// Names the sysop typed with the characters that end a RIP label or start a
// command: each button keeps its whole label as text and sends S, its number
// and CR; the text menu and the list keep the names as typed.
struct TypedName {
  const char* what;
  std::string name;
  std::string rip_label;  // the 25 name columns as the RIP button carries them
};

const TypedName kTypedNames[] = {
    {"bar", "A|B", "A\\|B" + std::string(22, ' ')},
    {"every markup character", "Pub Quiz! A|B C\\D E^F <G>", "Pub Quiz\\! A\\|B C\\\\D E^F <G>"},
    {"planted host command", "Ann<>SL^M", "Ann<\xAFSL^M" + std::string(16, ' ')},
    {"planted button", "|1U0K78H87S0W00<>Own<>G^M", "\\|1U0K78H87S0W00<\xAFOwn<\xAFG^M"},
    {"new RIP line", "!|w0000271610|#", "\\!\\|w0000271610\\|#" + std::string(10, ' ')},
    {"backslash at the end of 25", std::string(24, 'Z') + "\\", std::string(24, 'Z') + "\\\\"},
};

std::string unescaped_bars(std::string_view line) {
  std::string bars;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') ++i;
    else if (line[i] == '|') bars += line.substr(i, 3);
  }
  return bars;
}

TEST(HostileDoorName, ButtonsKeepTheirLabelAndSendTheirDoor) {
  std::vector<DoorLines> doors;
  for (const TypedName& typed : kTypedNames) doors.push_back({typed.name, "Ann|Lee<>", 7, "NAR", "03-03", "10:41"});
  testing::Board board;
  const std::string list_bytes = testing::door_list_bytes(doors);
  board.write("work/vestrel.dat", list_bytes);

  testing::VestrelRun run = board.run("");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.screen.find(" error"), std::string::npos) << run.screen;

  std::string rip = board.read("menus/vl.rip"), text = board.read("menus/vl.bbs");
  for (std::size_t i = 0; i < std::size(kTypedNames); ++i) {
    const TypedName& typed = kTypedNames[i];
    SCOPED_TRACE(typed.what);
    int number = static_cast<int>(i) + 1;
    std::string rip_line = std::string(MenuTemplates::rip_row_button(number)) + typed.rip_label + "Ann\\|Lee<\xAF" +
                           std::string(11, ' ') + "    7  NAR  03-03   10:41<>S" + std::to_string(number) + "^M";
    EXPECT_TRUE(has_line(rip, rip_line)) << testing::visible(rip_line);
    // One command a door line: the button, nothing planted after it.
    EXPECT_EQ(unescaped_bars(rip_line), "|1U");
    std::string text_line = "@0B@ \xB3  " + std::string(number % 2 ? "@0F@" : "@0A@") + std::to_string(number) + " " +
                            padded(typed.name, 24) + padded("Ann|Lee<>", 20) + "    7  NAR  03-03  10:41@0B@ \xB3";
    EXPECT_TRUE(has_line(text, text_line)) << testing::visible(text_line);
  }
  testing::MenuReading menus = testing::read_whole_menus(rip, text, static_cast<int>(std::size(kTypedNames)), false);
  EXPECT_EQ(menus.fault, "");
  ASSERT_EQ(menus.doors.size(), std::size(kTypedNames));
  for (std::size_t i = 0; i < std::size(kTypedNames); ++i) {
    EXPECT_EQ(menus.doors[i].hotkey, std::to_string(i + 1));
    EXPECT_EQ(menus.doors[i].name, testing::menu_detail::as_rip_shows(padded(kTypedNames[i].name, 25)));
  }
  EXPECT_BYTES_EQ(list_bytes, board.read("work/vestrel.dat"));
}

}  // namespace
}  // namespace vestrel
