// Linux nodes and Windows nodes (vestrel.exe under wine) on one work
// directory at once: the one lock keeps them apart, so no stamp is lost,
// every menu is whole, and the usage log holds one whole record a stamp. Its counterpart runs the Linux nodes with a
// build of vestrel whose byte-range lock never excludes anyone, and must see the damage that the lock prevents.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <thread>

#include "common/door_list.h"
#include "common/usage_log.h"
#include "tests/test_util.h"
#include "tests/vestrel_board.h"
#include "tests/whole_menus.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::DoorLines;
using testing::RunResult;

constexpr int kLinuxNodes = 4;
constexpr int kWindowsNodes = 4;
constexpr int kNodes = kLinuxNodes + kWindowsNodes;
constexpr int kDoors = 12;

std::string two_digits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string caller_of(int node) { return "Caller Of Node " + std::to_string(node); }

std::string door_sys(int node) {
  std::string bytes;
  for (int line = 1; line <= 52; ++line) {
    std::string value = "node" + std::to_string(node) + " line" + std::to_string(line);
    if (line == 10) value = caller_of(node);
    if (line == 20) value = "GR";
    bytes += value + "\r\n";
  }
  return bytes;
}

bool is_windows_node(int node) { return node > kLinuxNodes; }

struct Outcome {
  long stamps_lost = 0;
  int faults = 0;
  std::string first_faults;
  long records_lost = 0;  // stamps without a whole record in the usage log
  long records_passed_over = 0;
  int nodes_out_of_order = 0;  // nodes whose records are not their runs' doors in order
};

int door_of_run(int node, int run) { return 1 + (run * 7 + node) % kDoors; }

// The usage log against the runs: each node's records are its runs' doors, in order.
void check_usage_log(const std::string& path, int runs_each, Outcome& outcome) {
  std::vector<std::vector<int>> doors(kNodes + 1);
  std::unique_ptr<ReadableFile> file = system_file_system().open_read(path);
  UsageLogReader reader(*file);
  long whole = 0;
  while (std::optional<UsageRecord> record = reader.next()) {
    ++whole;
    int node = std::atoi(std::string(record->node).c_str());
    if (node >= 1 && node <= kNodes && record->caller == caller_of(node) && record->graphics == "ANSI") {
      doors[static_cast<std::size_t>(node)].push_back(record->door);
    }
  }
  outcome.records_lost = static_cast<long>(kNodes) * runs_each - whole;
  outcome.records_passed_over = reader.passed_over();
  for (int node = 1; node <= kNodes; ++node) {
    std::vector<int> expected;
    for (int run = 0; run < runs_each; ++run) expected.push_back(door_of_run(node, run));
    if (doors[static_cast<std::size_t>(node)] != expected) ++outcome.nodes_out_of_order;
  }
}

// Nodes 1-4 run the Linux program, 5-8 vestrel.exe under wine, every node
// on its own DOOR.SYS and menus, all of them on one door list. The Linux
// nodes name the work directory C:\DOORS (VESTREL_DRIVE_C), the Windows
// nodes by the drive wine gives the machine's root, Z:.
Outcome run_mixed_nodes(const std::string& linux_vestrel, int runs_each) {
  const std::string exe = testing::windows_bin() + "/vestrel.exe";
  const std::string wine = "/usr/lib/wine/wine64";
  testing::TempDir dir{testing::memory_temp_base()};
  fs::create_directory(dir.path() / "DOORS");
  const std::string z_root = "Z:" + dir.path().string();
  auto windows_path = [&](std::string rest) {
    std::string path = z_root + "/" + rest;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  };
  for (int node = 1; node <= kNodes; ++node) {
    std::string n = std::to_string(node);
    fs::create_directory(dir.path() / ("NODE" + n));
    std::string config;
    if (is_windows_node(node)) {
      config = windows_path("DOORS") + "\r\n" + windows_path("NODE" + n + "/DOOR.SYS") + "\r\n" +
               windows_path("NODE" + n + "/VESTREL.RIP") + "\r\n" + windows_path("NODE" + n + "/VESTREL.BBS") + "\r\n";
    } else {
      config = "C:\\DOORS\r\nC:\\NODE" + n + "\\DOOR.SYS\r\nC:\\NODE" + n + "\\VESTREL.RIP\r\nC:\\NODE" + n +
               "\\VESTREL.BBS\r\n";
    }
    testing::write_file(dir / ("vlcfg.0" + two_digits(node)), config);
    testing::write_file(dir / ("NODE" + n + "/DOOR.SYS"), door_sys(node));
  }
  std::vector<DoorLines> doors;
  for (int i = 1; i <= kDoors; ++i) {
    DoorLines door;
    door.name = "Door " + std::to_string(i);
    door.times_used = 10 * i;
    doors.push_back(door);
  }
  const std::string list_path = dir / "DOORS/vestrel.dat";
  testing::write_file(list_path, testing::door_list_bytes(doors));
  testing::write_file(dir / "DOORS/vestrel.log", "");
  const long initial_total = testing::total_uses(testing::read_file(list_path));

  std::vector<std::vector<std::string>> faults(kNodes + 1);
  std::vector<std::thread> nodes;
  for (int node = 1; node <= kNodes; ++node) {
    nodes.emplace_back([&, node] {
      std::string n = std::to_string(node);
      for (int run = 0; run < runs_each; ++run) {
        int door = door_of_run(node, run);
        std::vector<std::string> tail = {"*" + two_digits(door), "#" + two_digits(node)};
        RunResult result;
        if (is_windows_node(node)) {
          tail.insert(tail.begin(), exe);
          result = testing::run_program(wine, {tail, "", dir.path().string(), {}});
          // wine now and then ends a program before its first line, printing
          // nothing; that run never reached the door list, so it is run
          // again. A run that stamped and then died would stamp twice, and
          // the count below would show it.
          if (result.status != 0 && result.out.empty() && result.err.empty()) {
            result = testing::run_program(wine, {tail, "", dir.path().string(), {}});
          }
        } else {
          result = testing::run_program(linux_vestrel,
                                        {tail, "", dir.path().string(), {{"VESTREL_DRIVE_C", dir.path().string()}}});
        }
        std::string fault;
        testing::MenuReading menus =
            testing::read_whole_menus(testing::read_file(dir / ("NODE" + n + "/VESTREL.RIP")),
                                      testing::read_file(dir / ("NODE" + n + "/VESTREL.BBS")), kDoors, false);
        if (result.status != 0 || result.out.find(" error") != std::string::npos || !result.err.empty()) {
          fault = "status " + std::to_string(result.status) + ": " + result.err +
                  testing::visible(result.out.substr(0, 200));
        } else if (!menus.fault.empty()) {
          fault = "menus: " + menus.fault;
        } else if (menus.doors[static_cast<std::size_t>(door - 1)].last_user.rfind(caller_of(node), 0) != 0) {
          fault =
              "door " + std::to_string(door) + " shows " + menus.doors[static_cast<std::size_t>(door - 1)].last_user;
        }
        if (!fault.empty())
          faults[static_cast<std::size_t>(node)].push_back("run " + std::to_string(run) + ": " + fault);
      }
    });
  }
  for (auto& t : nodes) t.join();

  Outcome outcome;
  outcome.stamps_lost =
      initial_total + static_cast<long>(kNodes) * runs_each - testing::total_uses(testing::read_file(list_path));
  check_usage_log(dir / "DOORS/vestrel.log", runs_each, outcome);
  for (int node = 1; node <= kNodes; ++node) {
    for (const std::string& f : faults[static_cast<std::size_t>(node)]) {
      if (++outcome.faults <= 8) outcome.first_faults += "node " + std::to_string(node) + " " + f + "\n";
    }
    EXPECT_EQ(testing::list_dir(dir / ("NODE" + std::to_string(node))),
              (std::vector<std::string>{"DOOR.SYS", "VESTREL.BBS", "VESTREL.RIP"}))
        << "node " << node;
  }
  return outcome;
}

TEST(MixedNodes, LinuxAndWindowsNodesShareOneLock) {
  SKIP_WITHOUT_WINDOWS_PROGRAMS();
  Outcome outcome = run_mixed_nodes(std::string(VESTREL_BIN) + "/vestrel", 100);
  EXPECT_EQ(outcome.stamps_lost, 0);
  EXPECT_EQ(outcome.faults, 0) << outcome.first_faults;
  EXPECT_EQ(outcome.records_lost, 0);
  EXPECT_EQ(outcome.records_passed_over, 0);
  EXPECT_EQ(outcome.nodes_out_of_order, 0);
}

// The same nodes, but the Linux ones built with a lock that never excludes
// (vestrel_without_lock: vestrel linked with its byte-range lock calls
// answered "granted" and nothing taken). Lost stamps or broken menus must show.
TEST(MixedNodes, WithoutTheLockTheDamageShows) {
  SKIP_WITHOUT_WINDOWS_PROGRAMS();
  Outcome outcome = run_mixed_nodes(std::string(VESTREL_BIN) + "/vestrel_without_lock", 40);
  std::printf("without the lock: %ld stamps lost, %d runs with a fault\n", outcome.stamps_lost, outcome.faults);
  EXPECT_TRUE(outcome.stamps_lost > 0 || outcome.faults > 0)
      << "no stamp lost and no fault with the Linux nodes unlocked";
}

}  // namespace
}  // namespace vestrel
