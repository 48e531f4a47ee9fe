// Reading vlcfg.NNN: four values by the field rule and an optional fifth.
#include "common/node_config.h"

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::TempDir;

NodeConfig read_config(std::string_view bytes) {
  TempDir dir;
  testing::write_file(dir / "vlcfg.001", bytes);
  Channels channels(system_file_system());
  NodeConfig config = read_node_config(channels, dir / "vlcfg.001");
  EXPECT_EQ(channels.lowest_free(), 1) << "the file is closed";
  return config;
}

TEST(NodeConfig, FourLinesLeaveTheClearScreenOptionOff) {
  NodeConfig config = read_config("C:\\DOORS\r\nC:\\BBS\\NODE1\\DOOR.SYS\r\nC:\\BBS\\VL.RIP\r\nC:\\BBS\\VL.BBS\r\n");
  EXPECT_EQ(config.work_directory, "C:\\DOORS");
  EXPECT_EQ(config.drop_file_path, "C:\\BBS\\NODE1\\DOOR.SYS");
  EXPECT_EQ(config.rip_menu_path, "C:\\BBS\\VL.RIP");
  EXPECT_EQ(config.text_menu_path, "C:\\BBS\\VL.BBS");
  EXPECT_EQ(config.clear_screen, "");
  EXPECT_FALSE(config.clear_screen_on());
}

TEST(NodeConfig, FifthLineIsUpperCasedAndMustBeExactlyY) {
  const std::pair<const char*, bool> cases[] = {
      {"Y", true}, {"y", true}, {"  y  ", true}, {"YES", false}, {"N", false}, {"", false}, {"\"Y \"", false},
  };
  for (const auto& [line5, on] : cases) {
    SCOPED_TRACE(line5);
    NodeConfig config = read_config(std::string("W\r\nD\r\nR\r\nT\r\n") + line5 + "\r\n");
    EXPECT_EQ(config.clear_screen_on(), on);
  }
  EXPECT_EQ(read_config("W\r\nD\r\nR\r\nT\r\nyes\r\n").clear_screen, "YES");
}

TEST(NodeConfig, FieldRuleTrimsAndSplitsAtCommas) {
  // A comma ends a value: the rest of the line is the next value.
  NodeConfig config = read_config("  C:\\DOORS  \r\nC:\\A,B\\DOOR.SYS\r\nR.RIP\r\nT.BBS\r\n");
  EXPECT_EQ(config.work_directory, "C:\\DOORS");
  EXPECT_EQ(config.drop_file_path, "C:\\A");
  EXPECT_EQ(config.rip_menu_path, "B\\DOOR.SYS");
  EXPECT_EQ(config.text_menu_path, "R.RIP");
  EXPECT_EQ(config.clear_screen, "T.BBS");
  // A quoted value keeps its comma.
  EXPECT_EQ(read_config("\"C:\\A,B\"\r\nD\r\nR\r\nT").work_directory, "C:\\A,B");
}

TEST(NodeConfig, ThreeLinesAreInputPastEnd) {
  TempDir dir;
  testing::write_file(dir / "vlcfg.001", "W\r\nD\r\nR\r\n");
  Channels channels(system_file_system());
  try {
    read_node_config(channels, dir / "vlcfg.001");
    FAIL() << "read past the end";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), FailureCode::kInputPastEnd);
    EXPECT_EQ(failure.file(), dir / "vlcfg.001");
  }
}

}  // namespace
}  // namespace vestrel
