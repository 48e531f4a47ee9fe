// Door and node numbers from command tails, as a BBS batch file writes them.
#include "common/command_args.h"

#include "builder/command_tail.h"
#include "common/node_config.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

struct TailCase {
  const char* command_line;  // as typed after the program name
  Real door;
  Real node;
  const char* node_file;
  RunKind kind = RunKind::kDoor;
  bool no_rip = false;
  bool lower_baud = false;
};

class CommandTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, NamesDoorNodeAndNodeFile) {
  const TailCase& c = GetParam();
  Text tail = command_tail(c.command_line);
  CommandArgs args = read_command_args(tail);
  EXPECT_EQ(args.kind, c.kind);
  EXPECT_EQ(args.door, c.door);
  EXPECT_EQ(args.node, c.node);
  EXPECT_EQ(node_config_name(args.node), c.node_file);
  EXPECT_EQ(args.no_rip, c.no_rip);
  EXPECT_EQ(args.lower_baud, c.lower_baud);
  EXPECT_EQ(args.tail, tail);
  // The door and node as the rules find them in any tail, door mode or not.
  if (c.kind == RunKind::kDoor) {
    EXPECT_EQ(door_number(tail), c.door);
  }
  EXPECT_EQ(node_number(tail), c.node);
}

constexpr RunKind kNodeAlone = RunKind::kNode;

INSTANTIATE_TEST_SUITE_P(
    Tails, CommandTail,
    ::testing::Values(TailCase{"*05 #02", 5, 2, "vlcfg.002"},                        // the usual call
                      TailCase{"#02 *05", 5, 2, "vlcfg.002"},                        // any order
                      TailCase{"*05 /nr", 5, 1, "vlcfg.001", RunKind::kDoor, true},  // no "#": node 1
                      TailCase{"*5 #2", 5, 2, "vlcfg.002"},                          // "5 " and "2"
                      TailCase{"#123 *01", 1, 123, "vlcfg.123"},                     // three digits name node 123
                      TailCase{"*100 #01", 100, 1, "vlcfg.001"},                     // and door 100
                      TailCase{"*1000", 100, 1, "vlcfg.001"},                        // never more than three
                      TailCase{"*10 0", 10, 1, "vlcfg.001"},                         // a blank ends the digits
                      TailCase{"*05#", 5, 0, "vlcfg.000"},                           // "#" at the very end
                      TailCase{"/NR", 0, 1, "vlcfg.001", RunKind::kDoor, true},      // no "*": "/N" is 0
                      TailCase{"12 /NR", 12, 1, "vlcfg.001", RunKind::kDoor, true},  // the first two characters
                      TailCase{"#01 /NR", 0, 1, "vlcfg.001", RunKind::kDoor, true},  // "#0" is 0
                      TailCase{"*.5", 0.5f, 1, "vlcfg.001"},                         // not a whole door
                      TailCase{"  *07  #03  ", 7, 3, "vlcfg.003"},                   // blanks around
                      TailCase{"#-5 *1x", 1, -5, "vlcfg.0-5"},                       // a negative node
                      TailCase{"#.5", 0, 0.5f, "vlcfg.0.5"},                         // a node that is not whole
                      TailCase{"*AB #CD", 0, 0, "vlcfg.000"},                        // no digits at all
                      TailCase{"/bd*07/Nr", 7, 1, "vlcfg.001", RunKind::kDoor, true, true},  // found, not split
                      TailCase{"*05 /B D", 5, 1, "vlcfg.001"},                               // "/B D" is no "/BD"
                      // A node alone: its menus rebuilt, no door, no drop file.
                      TailCase{"#02", 0, 2, "vlcfg.002", kNodeAlone},
                      TailCase{"  #02  ", 0, 2, "vlcfg.002", kNodeAlone},
                      TailCase{"#123", 0, 123, "vlcfg.123", kNodeAlone}, TailCase{"#00", 0, 0, "vlcfg.000", kNodeAlone},
                      // Anything more or less keeps its meaning as a door-mode tail.
                      TailCase{"#2", 0, 2, "vlcfg.002"}, TailCase{"#1234", 0, 123, "vlcfg.123"},
                      TailCase{"#02 /NR", 0, 2, "vlcfg.002", RunKind::kDoor, true}, TailCase{"#02*", 0, 2, "vlcfg.002"},
                      TailCase{"#0A", 0, 0, "vlcfg.000"}, TailCase{"\t#02", 0, 2, "vlcfg.002"},
                      TailCase{"", 0, 1, "vlcfg.001", RunKind::kInit},
                      TailCase{"    ", 0, 1, "vlcfg.001", RunKind::kInit}),
    testing::NamedBy<&TailCase::command_line>{});

struct RequestCase {
  const char* command_line;
  RunKind kind;
};

class TailRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(TailRequests, OnlyAnExactTailAsksForHelpOrVersion) {
  SCOPED_TRACE(GetParam().command_line);
  EXPECT_EQ(read_command_args(command_tail(GetParam().command_line)).kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Tails, TailRequests,
                         ::testing::Values(RequestCase{"--help", RunKind::kHelp}, RequestCase{"--HeLp", RunKind::kHelp},
                                           RequestCase{"-h", RunKind::kHelp}, RequestCase{"-H", RunKind::kHelp},
                                           RequestCase{"/?", RunKind::kHelp}, RequestCase{"  /?", RunKind::kHelp},
                                           RequestCase{"--version", RunKind::kVersion},
                                           RequestCase{"--Version", RunKind::kVersion},
                                           RequestCase{"--check", RunKind::kCheck},
                                           RequestCase{"--CHECK", RunKind::kCheck},
                                           RequestCase{"--check *05", RunKind::kDoor},
                                           // everything else keeps its meaning as a door-mode tail
                                           RequestCase{"/? ", RunKind::kDoor}, RequestCase{"-h *05", RunKind::kDoor},
                                           RequestCase{"*05 --help", RunKind::kDoor},
                                           RequestCase{"-help", RunKind::kDoor}, RequestCase{"/H", RunKind::kDoor},
                                           RequestCase{"-v", RunKind::kDoor}, RequestCase{"", RunKind::kInit}),
                         testing::NamedBy<&RequestCase::command_line>{});

TEST(NodeConfigName, PadsWithZerosToThreeCharacters) {
  EXPECT_EQ(node_config_name(1), "vlcfg.001");
  EXPECT_EQ(node_config_name(12), "vlcfg.012");
  EXPECT_EQ(node_config_name(0), "vlcfg.000");
  EXPECT_EQ(node_config_name(-5), "vlcfg.0-5");
  EXPECT_EQ(node_config_name(123), "vlcfg.123");
  EXPECT_EQ(node_config_name(1234), "vlcfg.1234");
}

}  // namespace
}  // namespace vestrel
