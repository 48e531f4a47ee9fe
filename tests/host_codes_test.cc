// A name that spells a code of some host stays text in every form made for
// a host: the rule itself, the ANSI menu page vestrel writes for a caller of
// that name, and the text and ANSI bulletins vlstats writes from a log
// naming them. Each host's code forms are looked for as the host reads them.
#include "common/host_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "tests/test_util.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;

struct NameCase {
  const char* host;  // whose code the name spells
  std::string name;
  std::string as_text;  // name_as_text
  // What the ANSI menu page shows of a caller of that name: vestrel drops
  // '@', '|' and control bytes as it stamps, the page makes a %-code's '%' '?'.
  std::string on_page;
};

const NameCase kNames[] = {
    {"ENiGMA %XX", "%UN%TL", "?UN?TL", "?UN?TL"},
    {"ENiGMA %XX with a number", "%TL1 Bob", "?TL1 Bob", "?TL1 Bob"},
    {"ENiGMA: a % before no capitals", "100% Fun %un %U", "100% Fun %un %U", "100% Fun %un %U"},
    {"ENiGMA: %% before a code", "%%BN", "%?BN", "%?BN"},
    {"Mystic and WWIV |XX", "|04Red|UN", "?04Red?UN", "04RedUN"},
    {"WWIV |#N", "|#1Hi", "?#1Hi", "#1Hi"},
    {"Synchronet @...@", "@CLS@Sync", "?CLS?Sync", "CLSSync"},
    {"Synchronet Ctrl-A",
     "\x01"
     "CAnsi",
     "?CAnsi", "CAnsi"},
    {"WWIV Ctrl-C",
     "\x03"
     "4Heart",
     "?4Heart", "4Heart"},
    {"the text menu's @XY@", "@0C@Red", "?0C?Red", "0CRed"},
    {"a terminal's ESC and DEL", "\x1b[2J\x7f", "?[2J?", "[2J"},
    {"code page 437 letters", "Jos\x82 M\x81ller", "Jos\x82 M\x81ller", "Jos\x82 M\x81ller"},
};

TEST(HostCodes, NameAsText) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(name_as_text(c.name), c.as_text);
  }
  // Kept bytes stay whatever they open.
  EXPECT_EQ(name_as_text("|04@0C@%UN\x01", "@|"), "|04@0C@?UN?");
}

// The bytes that are a code's start wherever they stand, and among them the
// control bytes, which no form shows as they are.
TEST(HostCodes, BytesThatOpenACodeAlone) {
  struct ByteCase {
    char byte;
    bool control;
    bool opens_alone;
  };
  const ByteCase cases[] = {
      {'\0', true, true},     {'\x01', true, true},   {'\x1b', true, true}, {'\x1f', true, true}, {'\x7f', true, true},
      {'@', false, true},     {'|', false, true},     {'%', false, false},  {' ', false, false},  {'~', false, false},
      {'\x80', false, false}, {'\xff', false, false}, {'<', false, false},  {'A', false, false},
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(testing::visible(std::string(1, c.byte)));
    EXPECT_EQ(is_control_byte(c.byte), c.control);
    EXPECT_EQ(opens_host_code_alone(c.byte), c.opens_alone);
    EXPECT_EQ(opens_host_code(std::string(1, c.byte), 0), c.opens_alone);
  }
}

// Where a host would find a code in a file it shows, from its own reading:
// what names the host, or "" when the bytes hold none. frame_codes: the
// text menu's own colour and screen codes are the file's, not a name's.
std::string host_code_in(std::string_view bytes, bool frame_codes) {
  std::string text(bytes);
  if (std::regex_search(text, std::regex("%[A-Z]{2}"))) return "ENiGMA %XX";
  if (text.find('|') != std::string::npos) return "Mystic or WWIV |XX";
  if (text.find('\x01') != std::string::npos) return "Synchronet Ctrl-A";
  if (text.find('\x03') != std::string::npos) return "WWIV Ctrl-C";
  std::string without_frame =
      frame_codes ? std::regex_replace(text, std::regex("@0[ABCEF]@|@CLS@|@NOPAUSE@"), "") : text;
  if (without_frame.find('@') != std::string::npos) return "an @-code of Synchronet or the text menu";
  return {};
}

// The sample board in a directory of its own, drive C: standing for it.
class SampleBoard {
 public:
  SampleBoard() { fs::copy(std::string(VESTREL_EXAMPLES) + "/board", dir.path(), fs::copy_options::recursive); }

  testing::RunResult run(std::string_view program, std::vector<std::string> args) const {
    return testing::run_program(program,
                                {std::move(args), "", dir.path().string(), {{"VESTREL_DRIVE_C", dir.path().string()}}});
  }
  void caller(std::string_view name) const {
    std::string bytes = testing::read_file(dir.path() / "NODE1/DOOR.SYS");
    std::size_t line10 = 0;
    for (int i = 0; i < 9; ++i) line10 = bytes.find('\n', line10) + 1;
    bytes.replace(line10, bytes.find('\r', line10) - line10, name);
    testing::write_file(dir.path() / "NODE1/DOOR.SYS", bytes);
  }
  std::string file(const fs::path& name) const { return testing::read_file(dir.path() / name); }

  testing::TempDir dir;
};

// vestrel stamps the caller and writes the ANSI page that shows the stamp:
// no host finds a code of the name there.
TEST(HostCodes, TheAnsiMenuPageShowsACallersNameAsText) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.host);
    SampleBoard board;
    board.caller(c.name + " J");
    testing::RunResult run = board.run("vestrel", {"*01"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string page = board.file("NODE1/VESTREL.ANS");
    EXPECT_EQ(host_code_in(page, false), "") << testing::visible(page);
    EXPECT_NE(page.find(c.on_page + " J "), std::string::npos) << testing::visible(page);
  }
}

// The bulletins of a log whose callers and doors spell each host's codes:
// no host finds one in any page, text or ANSI.
TEST(HostCodes, TheBulletinsShowLoggedNamesAsText) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  SampleBoard board;
  std::string log = "Time\tNode\tDoor\tDoor name\tCaller\tGraphics\r\n";
  for (const NameCase& c : kNames) {
    // A line with a control byte is no record: the log reader passes it over.
    bool control = std::any_of(c.name.begin(), c.name.end(), [](char ch) { return ch < 32 && ch >= 0; });
    if (!control) log += "2026-12-01 20:00:00\t1\t1\t" + c.name + "\t" + c.name + "\tANSI\r\n";
  }
  testing::write_file(board.dir.path() / "DOORS/vestrel.log", log);
  testing::RunResult run = board.run("vlstats", {"--top", "20", "--text", "TOP.BBS", "--ansi", "TOP.ANS"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "every line a record";
  for (const char* page : {"TOP.BBS", "TOP2.BBS", "TOP.ANS", "TOP2.ANS"}) {
    SCOPED_TRACE(page);
    std::string bytes = board.file(page);
    EXPECT_EQ(host_code_in(bytes, std::string_view(page).ends_with(".BBS")), "") << testing::visible(bytes);
  }
  EXPECT_NE(board.file("TOP2.ANS").find("?UN?TL"), std::string::npos);
  EXPECT_NE(board.file("TOP2.BBS").find("100% Fun %un %U"), std::string::npos);
}

}  // namespace
}  // namespace vestrel
