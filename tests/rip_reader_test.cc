// RIP lines cut into commands and pages.
#include "viewer/rip_reader.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tests/test_util.h"

namespace vestrel {
namespace {

struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<std::vector<std::string>> pages;  // "name:args" per command
  std::size_t warnings = 0;
};

const ReadCase kReads[] = {
    {"commands of one line", "!|c0F|@0014Hi there|#\r\n", {{"c:0F", "@:0014Hi there", "#:"}}},
    {"level digits belong to the name", "!|1K|1B0001|2A9Z\r\n", {{"1K:", "1B:0001", "2A:9Z"}}},
    {"escaped bar, bang and backslash stay text", "!|@0000A\\|B\\!C\\\\D|c01\r\n", {{"@:0000A|B!C\\D", "c:01"}}},
    {"unescaped bang is text", "!|@0000Quiz! A|B C\r\n", {{"@:0000Quiz! A", "B: C"}}},
    {"button text kept whole", "!|1U0K78H87S0W00<>Label<>S1^M\r\n", {{"1U:0K78H87S0W00<>Label<>S1^M"}}},
    {"text lines are passed over", "@0B@ @CLS@\r\n@NOPAUSE@\r\nplain text\r\n!|c02\r\n", {{"c:02"}}},
    {"pause code ends a page", "!|@0000One\r\n@PAUSE@\r\n!|@0000Two\r\n", {{"@:0000One"}, {"@:0000Two"}}},
    {"settings after the last pause are no page", "!|@0000One\r\n@PAUSE@\r\n!|w000000000L|#|#|#\r\n", {{"@:0000One"}}},
    {"line ends of any kind", "!|c01\n!|c02\r!|c03\r\n", {{"c:01", "c:02", "c:03"}}},
    {"backslash at the end goes on in the next line", "!|@0000Lo\\\r\nng|c04\r\n", {{"@:0000Long", "c:04"}}},
    {"escaped backslash at the end does not", "!|@0000A\\\\\r\n!|c05\r\n", {{"@:0000A\\", "c:05"}}},
    {"empty file is one empty page", "", {{}}},
    {"text before the first bar", "!x|c01\r\n", {{"c:01"}}, 1},
    {"empty command", "!||c01\r\n", {{"c:01"}}, 1},
    {"cut in a command", "!|1U0K7", {{"1U:0K7"}}},
    {"settings of every kind after the last pause are no page",
     "!|@0000One\r\n@PAUSE@\r\n!|v00000000|*|1K|Y00000100|c0F|=00000001|W00\r\n"
     "!|1B00000200ZY030F080F080100020B07000000|#\r\n",
     {{"@:0000One"}}},
    {"a button after the last pause is a page",
     "!|@0000One\r\n@PAUSE@\r\n!|1U0K78H87S0W00<>Go<>S1^M\r\n",
     {{"@:0000One"}, {"1U:0K78H87S0W00<>Go<>S1^M"}}},
    {"an unknown command after the last pause may draw: a page",
     "!|@0000One\r\n@PAUSE@\r\n!|L00001010\r\n",
     {{"@:0000One"}, {"L:00001010"}}},
};

class RipRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RipRead, PagesAndCommands) {
  const ReadCase& c = GetParam();
  RipWarnings warnings;
  std::vector<RipPage> pages = read_rip_pages(c.bytes, warnings);
  std::vector<std::vector<std::string>> seen;
  for (const RipPage& page : pages) {
    seen.emplace_back();
    for (const RipCommand& command : page.commands) seen.back().push_back(command.name + ":" + command.args);
  }
  EXPECT_EQ(seen, c.pages);
  EXPECT_EQ(warnings.messages().size(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Lines, RipRead, ::testing::ValuesIn(kReads), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

struct NumbersCase {
  const char* what;
  std::string line;
  std::vector<std::int64_t> numbers;
  std::string text;  // what follows the whole numbers
  bool cut_short = false;
  bool bad_digits = false;
  bool known = true;
};

const NumbersCase kNumbers[] = {
    {"two digits", "!|c0F", {15}, ""},
    {"small letters as capitals", "!|c0f", {15}, ""},
    {"text after the numbers", "!|@0A1Bhello", {10, 47}, "hello"},
    {"a four-digit number between two-digit ones", "!|=01ZZZZ02", {1, 1679615, 2}, ""},
    {"button: seven numbers of two and one digits, then its text",
     "!|1U0K78H87S0W00<>Go<>S1^M",
     {20, 260, 620, 280, 32, 0, 0},
     "<>Go<>S1^M"},
    {"button style's six-digit last number",
     "!|1B00000200ZY030F080F080100020B07ZZZZZZ",
     {0, 0, 2, 1294, 3, 15, 8, 15, 8, 1, 0, 2, 11, 7, 2176782335},
     ""},
    {"settings beyond the shape are text", "!|c0F1", {15}, "1"},
    {"cut inside a number: the whole ones kept", "!|1U0K7", {20}, "7", true},
    {"no numbers where there should be", "!|v", {}, "", true},
    {"not base 36, taken as 0", "!|c1?", {36}, "", false, true},
    {"unknown command: nothing read", "!|L00001010", {}, "00001010", false, false, false},
    {"no numbers in its shape", "!|1K", {}, ""},
};

TEST(RipRead, NumbersByTheCommandsShape) {
  for (const NumbersCase& c : kNumbers) {
    SCOPED_TRACE(c.what);
    RipWarnings warnings;
    std::vector<RipPage> pages = read_rip_pages(c.line, warnings);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].commands.size(), 1u);
    const RipCommand& command = pages[0].commands[0];
    EXPECT_EQ(command.numbers, c.numbers);
    EXPECT_EQ(command.text(), c.text);
    EXPECT_EQ(command.cut_short, c.cut_short);
    EXPECT_EQ(command.bad_digits, c.bad_digits);
    EXPECT_EQ(command.kind != nullptr, c.known);
    // Faults are marked for the drawer to say, not said while reading.
    EXPECT_TRUE(warnings.messages().empty());
  }
}

TEST(RipWarnings, EachSaidOnce) {
  RipWarnings warnings;
  warnings.add("a");
  warnings.add("b");
  warnings.add("a");
  EXPECT_EQ(warnings.messages(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace vestrel
