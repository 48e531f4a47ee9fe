// vestrel --check: what will go wrong on this board, found by looking only,
// as a server's configuration test does before the server takes calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"

namespace vestrel {

// One thing that will go wrong: the file and line it concerns, and what.
struct Finding {
  std::string where;  // "vlcfg.001: line 3", or a file alone
  std::string what;

  std::string line() const { return where + ": " + what; }
};

// Every node file named (vlcfg.NNN, in the current directory) and what it
// names: directories, the door list, its lock, the usage log, the drop
// file and the menus. Nothing is written, made or removed; a finding met
// twice (nodes that share a work directory) is given once.
std::vector<Finding> check_board(FileSystem& files, const std::vector<std::string>& node_files);

// The node files in the current directory, "vlcfg." in any case and
// anything after it, sorted.
std::vector<std::string> node_files_here();

// The whole check: each finding a line to out, then one line of what was
// checked; 0 when nothing is wrong, 1 otherwise.
int run_board_check(FileSystem& files, std::string& out);

}  // namespace vestrel
