// Keys from the keyboard's bytes: each escape sequence and each UTF-8
// character is one key, and the key after it starts where it ends.
#include "common/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/terminal_input.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using ::vestrel::testing::FakeConsole;
using ::vestrel::testing::FakeTerminalDevice;
using ::vestrel::testing::visible;
using Kind = Key::Kind;

std::string described(Key key) {
  switch (key.kind) {
    case Kind::kByte: return "byte " + std::to_string(key.byte);
    case Kind::kCharacter: return "character " + std::to_string(key.byte);
    case Kind::kEscape: return "Esc";
    case Kind::kLeft: return "Left";
    case Kind::kRight: return "Right";
    case Kind::kHome: return "Home";
    case Kind::kEnd: return "End";
    case Kind::kDelete: return "Delete";
    case Kind::kOtherSequence: return "other sequence";
    case Kind::kNoMore: return "no more";
  }
  return "?";
}

TEST(KeyReader, OneKeyEachAndTheNextWhereItEnds) {
  struct Case {
    std::string typed;  // one burst, then the end of input
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"a\r\x03\x7F", {"byte 97", "byte 13", "byte 3", "byte 127"}},
      {"\x1b[Dx", {"Left", "byte 120"}},
      {"\x1b[C\x1b[H\x1b[F", {"Right", "Home", "End"}},
      {"\x1bOD\x1bOC\x1bOH\x1bOF\x1bOPx", {"Left", "Right", "Home", "End", "other sequence", "byte 120"}},
      {"\x1b[1~\x1b[7~\x1b[4~\x1b[8~\x1b[3~\x1b[5~", {"Home", "Home", "End", "End", "Delete", "other sequence"}},
      {"\x1b[1;5Dx", {"Left", "byte 120"}},  // with modifiers: the key all the same
      {"\x1b[3;2~x", {"Delete", "byte 120"}},
      {"\x1b[Ax", {"other sequence", "byte 120"}},
      {"\x1bx", {"Esc", "byte 120"}},  // Esc, then a key of its own
      {"\x1b\x1b[D", {"Esc", "Left"}},
      {"\x1b", {"Esc"}},                                // nothing more comes in time
      {"\xc3\xa9x", {"character 130", "byte 120"}},     // é
      {"\xe2\x98\xbax", {"character 1", "byte 120"}},   // the PC's smiling face
      {"\xe2\x82\xacx", {"character 63", "byte 120"}},  // the euro sign has no byte
      {"\xf0\x9f\x98\x80x", {"character 63", "byte 120"}},
      {"\xc3x", {"character 63", "byte 120"}},  // cut short: the byte after begins the next key
      {"\xe2\x82\x1b[D", {"character 63", "Left"}},
      {"\xa9x", {"character 63", "byte 120"}},  // a lone continuation byte
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.typed));
    FakeConsole console;
    console.typed = {c.typed};
    FakeTerminalDevice device(console);
    TerminalInput input(device);
    KeyReader reader(input);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < c.keys.size(); ++i) keys.push_back(described(reader.next()));
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(described(reader.next()), "no more");
  }
}

}  // namespace
}  // namespace vestrel
