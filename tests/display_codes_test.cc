// Reading a text menu's display codes: what is a code, what stays text.
#include "common/display_codes.h"

#include "tests/test_util.h"

namespace vestrel {
namespace {

// "[text]", "{fg,bg}", "CLS", "PAUSE", "NOPAUSE", "FIRST", "LEFT" and "/" for a line end.
std::string describe(const std::vector<Piece>& pieces) {
  std::string out;
  for (const Piece& piece : pieces) {
    switch (piece.kind) {
      case PieceKind::kText: out += "[" + testing::visible(piece.bytes) + "]"; break;
      case PieceKind::kColour:
        out += "{" + std::to_string(piece.foreground) + "," + std::to_string(piece.background) + "}";
        break;
      case PieceKind::kClearScreen: out += "CLS"; break;
      case PieceKind::kPause: out += "PAUSE"; break;
      case PieceKind::kNoPause: out += "NOPAUSE"; break;
      case PieceKind::kFirst: out += "FIRST"; break;
      case PieceKind::kLeft: out += "LEFT"; break;
      case PieceKind::kLineEnd: out += "/"; break;
    }
  }
  return out;
}

std::string joined(const std::vector<Piece>& pieces) {
  std::string out;
  for (const Piece& piece : pieces) out += piece.bytes;
  return out;
}

// The number and fields of a door line as vestrel writes them.
std::string door_fields(int number, std::string name, std::string user) {
  name.resize(24, ' ');
  user.resize(20, ' ');
  return std::to_string(number) + " " + name + user + "   12  NA   12-05  22:17";
}

std::string door_line(int number, std::string name, std::string user) {
  std::string digits = std::to_string(number);
  return "@0B@ \xB3" + std::string(3 - digits.size(), ' ') + (number % 2 ? "@0F@" : "@0A@") +
         door_fields(number, name, user) + "@0B@ \xB3";
}

struct CodesCase {
  const char* name;
  std::string bytes;
  std::string pieces;
};

class DisplayCodes : public ::testing::TestWithParam<CodesCase> {};

TEST_P(DisplayCodes, ReadAsCodesAndText) {
  MenuReading reading = read_display_codes(GetParam().bytes);
  EXPECT_EQ(describe(reading.pieces), GetParam().pieces);
  EXPECT_FALSE(reading.problem) << reading.problem->reason;
  // Nothing is lost or made up: the pieces are the file's bytes.
  std::string_view data = GetParam().bytes;
  EXPECT_BYTES_EQ(data.substr(0, data.find('\x1A')), joined(reading.pieces));
}

INSTANTIATE_TEST_SUITE_P(
    Menus, DisplayCodes,
    ::testing::Values(
        CodesCase{"Colours", "@0B@a@1F@b@70@", "{11,0}[a]{15,1}[b]{0,7}"},
        CodesCase{"ColoursInEitherCase", "@0b@@Fa@", "{11,0}{10,15}"},
        CodesCase{"ScreenControls", "@0B@ @CLS@\r\n@NOPAUSE@\r\n@PAUSE@\r\n", "{11,0}[ ]CLS/NOPAUSE/PAUSE/"},
        CodesCase{"NamedCodesInEitherCase", "@cls@@Pause@", "CLSPAUSE"},
        CodesCase{"Macros", "   @FIRST@ You have @LEFT@ Minites left\r\n",
                  "[   ]FIRST[ You have ]LEFT[ Minites left]/"},
        CodesCase{"NoCodeBetweenTheSigns", "mail@host.org @0G@ @ABC@ @@0B@x", "[mail@host.org @0G@ @ABC@ @]{11,0}[x]"},
        CodesCase{"ThreeHexDigitsAreNoColour", "@0BB@", "[@0BB@]"}, CodesCase{"LoneSigns", "@ @@ @", "[@ @@ @]"},
        CodesCase{"CodesDoNotSpanLines", "@0\r\nB@", "[@0]/[B@]"},
        CodesCase{"LineEnds", "a\nb\r\n\r\nc\rd", "[a]/[b]//[c\\rd]"},
        CodesCase{"CtrlZEndsTheData", "a\r\n\x1A@CLS@ more", "[a]/"},
        CodesCase{"CodePage437AndControlBytes", "\xDA\xC4\x01\x1B[2J", "[\\xDA\\xC4\\x01\\x1B[2J]"},
        // A door or caller name is text, whatever it spells.
        CodesCase{"DoorLineFieldsAreText", door_line(7, "@CLS@ <b>", "@0C@!|1K @PAUSE@"),
                  "{11,0}[ \\xB3  ]{15,0}[" + door_fields(7, "@CLS@ <b>", "@0C@!|1K @PAUSE@") + "]{11,0}[ \\xB3]"},
        CodesCase{"DoorHundredHasNoAligningBlank", door_line(100, "Chess", "@LEFT@"),
                  "{11,0}[ \\xB3]{10,0}[" + door_fields(100, "Chess", "@LEFT@") + "]{11,0}[ \\xB3]"},
        // A name that spells the closing box edge ends no earlier than the line.
        CodesCase{
            "DoorLineClosesAtTheLineEnd", door_line(3, "@0B@ \xB3@CLS@", "x") + "\r\n",
            "{11,0}[ \\xB3  ]{15,0}[" + testing::visible(door_fields(3, "@0B@ \xB3@CLS@", "x")) + "]{11,0}[ \\xB3]/"},
        // Not the shape of a door line: read for codes like any other line.
        CodesCase{"MisalignedNumberIsNoDoorLine", "@0B@ \xB3 @0F@7 @CLS@@0B@ \xB3",
                  "{11,0}[ \\xB3 ]{15,0}[7 ]CLS{11,0}[ \\xB3]"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProblemCase {
  const char* name;
  std::string bytes;
  int line;           // where the reading stopped, 0 for the whole file
  std::string shown;  // the bytes read up to there
};

class NotATextMenu : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(NotATextMenu, ReadUpToTheFirstLineNoMenuHolds) {
  MenuReading reading = read_display_codes(GetParam().bytes);
  ASSERT_TRUE(reading.problem);
  EXPECT_EQ(reading.problem->line, GetParam().line);
  EXPECT_BYTES_EQ(GetParam().shown, joined(reading.pieces));
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotATextMenu,
    ::testing::Values(ProblemCase{"Empty", "", 0, ""},
                      ProblemCase{"OnlyCtrlZ",
                                  "\x1A"
                                  "abc",
                                  0, ""},
                      ProblemCase{"NulByte", std::string("@0B@ab\r\ncd\0ef\r\ngh\r\n", 19), 2, "@0B@ab\r\n"},
                      ProblemCase{"RipMenu", "@NOPAUSE@\r\n!|w0000271610|v0000HR9P\r\n", 2, "@NOPAUSE@\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every menu vestrel writes reads without a problem, and every door line of
// it as a door line.
TEST(DisplayCodes, VestrelMenusAreTextMenus) {
  for (const char* name : {"hundred.bbs", "eleven.bbs", "clear_screen.bbs", "fields.bbs", "empty.bbs"}) {
    std::string menu = testing::fixture(std::string("menus/") + name);
    MenuReading reading = read_display_codes(menu);
    EXPECT_FALSE(reading.problem) << name;
    EXPECT_BYTES_EQ(menu, joined(reading.pieces));
  }
  // The pieces point into the bytes, which must outlive them.
  std::string hundred_menu = testing::fixture("menus/hundred.bbs");
  MenuReading hundred = read_display_codes(hundred_menu);
  int door_numbers = 0;
  for (std::size_t i = 0; i + 1 < hundred.pieces.size(); ++i) {
    const Piece& piece = hundred.pieces[i];
    if (piece.kind == PieceKind::kColour && (piece.bytes == "@0F@" || piece.bytes == "@0A@")) {
      const Piece& number = hundred.pieces[i + 1];
      ASSERT_EQ(number.kind, PieceKind::kText);
      EXPECT_EQ(std::to_string(door_numbers + 1), number.bytes.substr(0, number.bytes.find(' ')));
      ++door_numbers;
    }
  }
  EXPECT_EQ(door_numbers, 100);
}

}  // namespace
}  // namespace vestrel
