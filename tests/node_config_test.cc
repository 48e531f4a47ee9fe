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

// A node file written with LF line ends, as an editor on Linux writes it,
// reads as the same file with CR LF; one whose first line ends in CR LF
// reads as it always has, a later LF alone running on in its value.
TEST(NodeConfig, LineEndsAsTheFirstLineHasThem) {
  struct Case {
    const char* name;
    std::string bytes;
    NodeConfig expected;
  };
  const NodeConfig sample{"C:\\DOORS", "C:\\NODE1\\DOOR.SYS", "C:\\NODE1\\VL.RIP", "C:\\NODE1\\VL.BBS",
                          "Y",         "C:\\NODE1\\VL.ANS"};
  const Case cases[] = {
      {"CrLf",
       "C:\\DOORS\r\nC:\\NODE1\\DOOR.SYS\r\nC:\\NODE1\\VL.RIP\r\nC:\\NODE1\\VL.BBS\r\ny\r\nANSI=C:\\NODE1\\VL.ANS\r\n",
       sample},
      {"LfAlone", "C:\\DOORS\nC:\\NODE1\\DOOR.SYS\nC:\\NODE1\\VL.RIP\nC:\\NODE1\\VL.BBS\ny\nANSI=C:\\NODE1\\VL.ANS\n",
       sample},
      {"LfAloneWithoutTheLastEnd",
       "C:\\DOORS\nC:\\NODE1\\DOOR.SYS\nC:\\NODE1\\VL.RIP\nC:\\NODE1\\VL.BBS\ny\nANSI=C:\\NODE1\\VL.ANS", sample},
      {"LfFirstThenCrLf",
       "C:\\DOORS\nC:\\NODE1\\DOOR.SYS\r\nC:\\NODE1\\VL.RIP\nC:\\NODE1\\VL.BBS\r\ny\nANSI=C:\\NODE1\\VL.ANS\n", sample},
      {"CrLfFirstThenLf", "W\r\nD\nR\r\nT\r\nX\r\n", {"W", "DR", "T", "X", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NodeConfig config = read_config(c.bytes);
    EXPECT_EQ(config.work_directory, c.expected.work_directory);
    EXPECT_EQ(config.drop_file_path, c.expected.drop_file_path);
    EXPECT_EQ(config.rip_menu_path, c.expected.rip_menu_path);
    EXPECT_EQ(config.text_menu_path, c.expected.text_menu_path);
    EXPECT_EQ(config.clear_screen, c.expected.clear_screen);
    EXPECT_EQ(config.ansi_menu_path, c.expected.ansi_menu_path);
  }
}

struct SettingCase {
  const char* name;
  std::string after_line4;  // the node file from line 5 on
  std::string clear_screen;
  std::string ansi_menu_path;
};

class NodeSettings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(NodeSettings, ReadAfterTheFifthLine) {
  const SettingCase& c = GetParam();
  NodeConfig config =
      read_config("C:\\DOORS\r\nC:\\NODE1\\DOOR.SYS\r\nC:\\NODE1\\VL.RIP\r\nC:\\NODE1\\VL.BBS\r\n" + c.after_line4);
  EXPECT_EQ(config.work_directory, "C:\\DOORS");
  EXPECT_EQ(config.text_menu_path, "C:\\NODE1\\VL.BBS");
  EXPECT_EQ(config.clear_screen, c.clear_screen);
  EXPECT_EQ(config.ansi_menu_path, c.ansi_menu_path);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NodeSettings,
    ::testing::Values(
        SettingCase{"None", "", "", ""}, SettingCase{"FifthLineOnly", "Y\r\n", "Y", ""},
        SettingCase{"Ansi", "N\r\nANSI=C:\\NODE1\\VESTREL.ANS\r\n", "N", "C:\\NODE1\\VESTREL.ANS"},
        SettingCase{"AfterAnEmptyFifthLine", "\r\nANSI=C:\\NODE1\\VESTREL.ANS\r\n", "", "C:\\NODE1\\VESTREL.ANS"},
        SettingCase{"WithoutLastLineEnd", "Y\r\nANSI=MENU.ANS", "Y", "MENU.ANS"},
        SettingCase{"KeyInAnyCaseBlanksAround", "Y\r\n  Ansi = C:\\A B\\MENU.ANS  \r\n", "Y", "C:\\A B\\MENU.ANS"},
        // The field rule: a comma ends a value unless the whole line is quoted.
        SettingCase{"CommaEndsTheValue", "Y\r\nANSI=C:\\A,B\\MENU.ANS\r\n", "Y", "C:\\A"},
        SettingCase{"QuotedLineKeepsItsComma", "Y\r\n\"ANSI=C:\\A,B\\MENU.ANS\"\r\n", "Y", "C:\\A,B\\MENU.ANS"},
        // What is not a known setting counts for nothing.
        SettingCase{"UnknownKeysAndLinesWithoutEquals",
                    "Y\r\nCOLOUR=RED\r\nsome words\r\n=C:\\X.ANS\r\nANSIX=Y.ANS\r\n", "Y", ""},
        SettingCase{"LaterSettingWins", "Y\r\nANSI=A.ANS\r\nANSI=B.ANS\r\n", "Y", "B.ANS"},
        SettingCase{"EmptyValueIsNone", "Y\r\nANSI=\r\n", "Y", ""},
        // Line 5 must be there: a setting in its place is line 5.
        SettingCase{"SettingAsLineFive", "ANSI=MENU.ANS\r\n", "ANSI=MENU.ANS", ""},
        SettingCase{"BlanksAfterTheLastLine", "Y\r\n   ", "Y", ""},
        SettingCase{"BlankLinesAfterTheLastLine", "Y\r\n\r\n\r\n", "Y", ""},
        SettingCase{"CtrlZEndsTheData",
                    "Y\r\n\x1A"
                    "ANSI=MENU.ANS\r\n",
                    "Y", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodeSettings, AnsiMenuWhosePagesBearItsNameIsBadFileName) {
  for (const char* name : {"C:\\NODE1\\VESTREL2.ANS", "MENU0009.ANS", "C:\\ABCDEF10", "ansimen7.ans"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    testing::write_file(dir / "vlcfg.001", std::string("W\r\nD\r\nR\r\nT\r\n\r\nANSI=") + name + "\r\n");
    Channels channels(system_file_system());
    try {
      read_node_config(channels, dir / "vlcfg.001");
      FAIL() << "accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), FailureCode::kBadFileNameOrNumber);
      EXPECT_EQ(failure.file(), name);
    }
    EXPECT_EQ(channels.lowest_free(), 1) << "the file is closed";
  }
  for (const char* name : {"VESTREL1.ANS", "MENU10.ANS", "MENU2.ANS", "C:\\NODE2\\VESTREL.ANS", "VESTREL0.ANS"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_config(std::string("W\r\nD\r\nR\r\nT\r\n\r\nANSI=") + name + "\r\n").ansi_menu_path, name);
  }
}

}  // namespace
}  // namespace vestrel
