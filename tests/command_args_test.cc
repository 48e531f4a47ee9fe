// Door and node numbers from command tails, as a BBS batch file writes them.
#include "common/command_args.h"

#include "common/node_config.h"
#include "common/command_tail.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

struct TailCase {
  const char* command_line;  // as typed after the program name
  Real door;
  Real node;
  const char* node_file;
};

class CommandTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, NamesDoorNodeAndNodeFile) {
  const TailCase& c = GetParam();
  Text tail = command_tail(c.command_line);
  EXPECT_EQ(door_number(tail), c.door);
  EXPECT_EQ(node_number(tail), c.node);
  EXPECT_EQ(node_config_name(node_number(tail)), c.node_file);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, CommandTail,
    ::testing::Values(TailCase{"*05 #02", 5, 2, "vlcfg.002"},          // the usual call
                      TailCase{"#02 *05", 5, 2, "vlcfg.002"},          // any order
                      TailCase{"*05 /nr", 5, 1, "vlcfg.001"},          // no "#": node 1
                      TailCase{"*5 #2", 5, 2, "vlcfg.002"},            // "5 " and "2"
                      TailCase{"#123", 0, 123, "vlcfg.123"},           // three digits name node 123
                      TailCase{"*100 #01", 100, 1, "vlcfg.001"},       // and door 100
                      TailCase{"*1000", 100, 1, "vlcfg.001"},          // never more than three
                      TailCase{"*10 0", 10, 1, "vlcfg.001"},           // a blank ends the digits
                      TailCase{"*05#", 5, 0, "vlcfg.000"},             // "#" at the very end
                      TailCase{"/NR", 0, 1, "vlcfg.001"},              // no "*": "/N" is 0
                      TailCase{"12 /NR", 12, 1, "vlcfg.001"},          // no "*": the first two characters
                      TailCase{"#01 /NR", 0, 1, "vlcfg.001"},          // no "*": "#0" is 0
                      TailCase{"*.5", 0.5f, 1, "vlcfg.001"},           // not a whole door
                      TailCase{"  *07  #03  ", 7, 3, "vlcfg.003"},     // blanks around
                      TailCase{"#-5 *1x", 1, -5, "vlcfg.0-5"},         // a negative node
                      TailCase{"#.5", 0, 0.5f, "vlcfg.0.5"},           // a node that is not whole
                      TailCase{"*AB #CD", 0, 0, "vlcfg.000"}));        // no digits at all

struct RequestCase {
  const char* command_line;
  TailRequest request;
};

class TailRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(TailRequests, OnlyAnExactTailAsksForHelpOrVersion) {
  SCOPED_TRACE(GetParam().command_line);
  EXPECT_EQ(tail_request(command_tail(GetParam().command_line)), GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, TailRequests,
    ::testing::Values(RequestCase{"--help", TailRequest::kHelp}, RequestCase{"--HeLp", TailRequest::kHelp},
                      RequestCase{"-h", TailRequest::kHelp}, RequestCase{"-H", TailRequest::kHelp},
                      RequestCase{"/?", TailRequest::kHelp}, RequestCase{"  /?", TailRequest::kHelp},
                      RequestCase{"--version", TailRequest::kVersion},
                      RequestCase{"--Version", TailRequest::kVersion},
                      // everything else keeps its meaning as a door-mode tail
                      RequestCase{"/? ", TailRequest::kRun}, RequestCase{"-h *05", TailRequest::kRun},
                      RequestCase{"*05 --help", TailRequest::kRun}, RequestCase{"-help", TailRequest::kRun},
                      RequestCase{"/H", TailRequest::kRun}, RequestCase{"-v", TailRequest::kRun},
                      RequestCase{"", TailRequest::kRun}));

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
