// Door labels on RIP buttons: the characters that would break a button stay text.
#include "builder/rip_text.h"

#include <string>

#include "builder/menu_templates.h"
#include "builder/menu_writer.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

struct LabelCase {
  const char* what;
  std::string label;
  std::string written;
};

const LabelCase kLabels[] = {
    {"plain", "Dragon Lair", "Dragon Lair"},
    {"bar", "A|B", "A\\|B"},
    {"bar opening a command", "|1U0K78H87S0W00", "\\|1U0K78H87S0W00"},
    {"bang", "Pub Quiz!", "Pub Quiz\\!"},
    {"line start", "!|#", "\\!\\|#"},
    {"backslash", "C:\\DOS", "C:\\\\DOS"},
    {"backslash before a bar", "\\|", "\\\\\\|"},
    {"separator", "Ann<>SL^M", "Ann<\xAFSL^M"},
    {"separators in a row", "<><>", "<\xAF<\xAF"},
    {"doubled brackets", "<<>>", "<<\xAF>"},
    {"brackets apart", "< > >< <a>", "< > >< <a>"},
    {"lone brackets at the ends", "<abc>", "<abc>"},
    {"carets and at-codes stay", "^M@CLS@", "^M@CLS@"},
    {"bar far into a long label", "Legend of the Red Dragon|II", "Legend of the Red Dragon\\|II"},
    {"separator across the sixteenth byte", "Legend of the R<>d",
     "Legend of the R<\xAF"
     "d"},
    {"long label without escapes", "Legend of the Red Dragon II", "Legend of the Red Dragon II"},
    {"code page 437 stays",
     "Ren\x82"
     "e \xAF",
     "Ren\x82"
     "e \xAF"},
};

class RipLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(RipLabel, IsWrittenAsText) { EXPECT_BYTES_EQ(GetParam().written, rip_button_label(GetParam().label)); }

INSTANTIATE_TEST_SUITE_P(Labels, RipLabel, ::testing::ValuesIn(kLabels), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

struct DoorCase {
  const char* what;
  std::string name;
  std::string last_user;
  std::string label;  // 70 columns as written, escapes included
};

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Whole door lines: escapes add bytes but no columns, a "<>" across the name
// and the last user is caught, and the host command is untouched.
const DoorCase kDoors[] = {
    {"bar in the name", "Tic|Tac", "Ann", "Tic\\|Tac" + std::string(18, ' ') + padded("Ann", 20)},
    {"name of 25 ending in a backslash", std::string(24, 'N') + "\\", "Bob",
     std::string(24, 'N') + "\\\\" + padded("Bob", 20)},
    {"bar cut off at 25", std::string(25, 'N') + "|X", "Bob", std::string(25, 'N') + padded("Bob", 20)},
    {"separator across the two columns", std::string(24, 'N') + "<", ">Eve",
     std::string(24, 'N') +
         "<\xAF"
         "Eve" +
         std::string(16, ' ')},
    {"planted button in the last user", "Chess", "x<>S9^M|1U<>G^M",
     padded("Chess", 25) + "x<\xAFS9^M\\|1U<\xAFG^M" + std::string(5, ' ')},
};

class RipDoorLabel : public ::testing::TestWithParam<DoorCase> {};

TEST_P(RipDoorLabel, KeepsColumnsAndHostCommand) {
  const DoorCase& c = GetParam();
  DoorRecord door{c.name, c.last_user, 42, "NAR", "03-03", "10:41"};
  EXPECT_BYTES_EQ(std::string(MenuTemplates::RipRowButton4) + c.label + "   42  NAR  03-03   10:41<>S14^M",
                  rip_door_line(14, 4, door));
  // The text menu shows the name as typed.
  EXPECT_NE(text_door_line(14, 4, door).find(padded(c.name, 25).substr(0, 24) + padded(c.last_user, 20)),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Doors, RipDoorLabel, ::testing::ValuesIn(kDoors), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

}  // namespace
}  // namespace vestrel
