// The node configuration file vlcfg.NNN: where one node's files lie.
#pragma once

#include <string_view>

#include "common/channels.h"
#include "common/text.h"

namespace vestrel {

struct NodeConfig {
  Text work_directory;  // holds vestrel.dat; no trailing backslash
  Text drop_file_path;  // the node's DOOR.SYS
  Text rip_menu_path;
  Text text_menu_path;
  Text clear_screen;  // line 5 upper-cased, empty when the file has no line 5
  // Settings after line 5, KEY=value, each empty when not given.
  Text ansi_menu_path;  // ANSI=: page 1 of the text menu as ANSI pages

  // Every menu page then begins with ClearScreenLine.
  bool clear_screen_on() const { return clear_screen == "Y"; }
};

// The line of the file each value was read from, 0 for one not given: for
// a report that sends the sysop to the line to mend.
struct NodeConfigLines {
  int work_directory = 0;
  int drop_file_path = 0;
  int rip_menu_path = 0;
  int text_menu_path = 0;
  int clear_screen = 0;
  int ansi_menu_path = 0;
};

// "vlcfg." and the node number in at least three characters: 1 gives
// vlcfg.001, -5 gives vlcfg.0-5.
Text node_config_name(Real node);

// Four values by the field rule, and a fifth only when the file goes on;
// then settings, KEY=value by the same rule, the key in either case. A
// value that is no KEY=value or has a key not known here counts for nothing.
// A file whose first line ends in LF alone, as an editor on Linux writes
// it, has each LF alone read as CR LF. An ANSI menu whose later
// pages would bear its own name is failure 52.
NodeConfig read_node_config(Channels& channels, std::string_view name);

// The same with the line of each value, and an ANSI menu's page names left
// for the caller to judge. On a failure, lines holds the values read before it.
NodeConfig read_node_config(Channels& channels, std::string_view name, NodeConfigLines& lines);

}  // namespace vestrel
