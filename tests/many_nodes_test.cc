// Eight nodes running vestrel on one work directory at once, with the sysop
// saving the list in vledit halfway: no stamp lost, every menu whole; with
// the usage log on, one whole record for every stamp, in each node's order.
// Not on Windows: the nodes are forked; the mixed-node test runs Windows nodes.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <thread>

#include "common/ansi_pages.h"
#include "common/display_codes.h"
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

constexpr int kNodes = 8;
constexpr int kRunsEach = 200;
constexpr int kDoors = 25;  // three menu pages, the last one short
constexpr int kAnsiPages = 3;
constexpr int kBaudLine = 2;
constexpr int kNameLine = 10;
constexpr int kGraphicsLine = 20;

// Runs are drawn from this seed; VESTREL_STRESS_SEED replays another.
unsigned stress_seed() {
  const char* seed = std::getenv("VESTREL_STRESS_SEED");
  return seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 20241212u;
}

std::string two_digits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string caller_of(int node) { return "Caller Of Node " + std::to_string(node); }

// The node's DOOR.SYS in the published layout; /BD and /NR, once given,
// leave the baud line at 19200 and the graphics line at GR for good.
std::string door_sys(int node, bool lowered_baud, bool no_rip) {
  std::string bytes;
  for (int line = 1; line <= 52; ++line) {
    std::string value = "node" + std::to_string(node) + " line" + std::to_string(line);
    if (line == kBaudLine) value = lowered_baud ? "19200" : "28800";
    if (line == kNameLine) value = caller_of(node);
    if (line == kGraphicsLine) value = no_rip ? "GR" : "RIP";
    bytes += value + "\r\n";
  }
  return bytes;
}

std::vector<DoorLines> initial_doors(std::mt19937& random) {
  std::vector<DoorLines> doors;
  for (int i = 1; i <= kDoors; ++i) {
    DoorLines door;
    door.name = i % 7 == 0 ? "The Long Named Door Number " + std::to_string(i) : "Door " + std::to_string(i);
    door.times_used = static_cast<int>(random() % 500);
    door.graphics = i % 2 ? "NAR" : "A  ";
    doors.push_back(door);
  }
  return doors;
}

// One run of one node as its log line records it.
struct RunRecord {
  int node = 0;
  int run = 0;
  int door = 0;
  int status = 0;
  long menu_total = 0;  // times used over every door the run's menus show
  std::string fault;    // empty when the run did all it should
};

struct StressBoard {
  StressBoard() {
    fs::create_directory(dir.path() / "DOORS");
    for (int node = 1; node <= kNodes; ++node) {
      std::string n = std::to_string(node);
      fs::create_directory(dir.path() / ("NODE" + n));
      // Half the nodes clear the screen before every page; all write ANSI pages.
      std::string config = "C:\\DOORS\r\nC:\\NODE" + n + "\\DOOR.SYS\r\nC:\\NODE" + n + "\\VESTREL.RIP\r\nC:\\NODE" +
                           n + "\\VESTREL.BBS\r\n" + (node % 2 ? "Y\r\n" : "\r\n") + "ANSI=C:\\NODE" + n +
                           "\\VESTREL.ANS\r\n";
      testing::write_file(dir / ("vlcfg." + two_digits(0) + n), config);
      testing::write_file(dir / ("NODE" + n + "/DOOR.SYS"), door_sys(node, false, false));
    }
  }

  RunResult vestrel(const std::vector<std::string>& args) const {
    return testing::run_program("vestrel", {args, "", dir.path().string(), {{"VESTREL_DRIVE_C", dir.path()}}});
  }

  // One node's 200 runs; every run checked at once against the node's own
  // files, which no other node writes. One log line a run.
  void node_runs(int node, unsigned seed, const std::string& log_path) const {
    std::mt19937 random(seed + static_cast<unsigned>(node));
    std::ofstream log(log_path);
    std::string n = std::to_string(node);
    bool lowered_baud = false, no_rip = false;
    for (int run = 0; run < kRunsEach; ++run) {
      int door = 1 + static_cast<int>(random() % kDoors);
      std::vector<std::string> args = {"*" + two_digits(door), "#" + two_digits(node)};
      if (random() % 2) {
        args.push_back("/BD");
        lowered_baud = true;
      }
      if (random() % 4 == 0) {
        args.push_back("/nr");
        no_rip = true;
      }
      std::shuffle(args.begin(), args.end(), random);  // any order
      RunResult result = vestrel(args);

      std::string fault;
      std::string text_menu = testing::read_file(dir / ("NODE" + n + "/VESTREL.BBS"));
      testing::MenuReading menus = testing::read_whole_menus(testing::read_file(dir / ("NODE" + n + "/VESTREL.RIP")),
                                                             text_menu, kDoors, node % 2 == 1);
      // The ANSI pages were written in the same run as the text menu.
      std::vector<std::string> pages = ansi_pages(read_display_codes(text_menu).pieces, {});
      std::string pages_fault = pages.size() == kAnsiPages ? "" : "the text menu has no three pages";
      for (int page = 1; page <= kAnsiPages && pages_fault.empty(); ++page) {
        std::string name = page == 1 ? "VESTREL.ANS" : "VESTREL" + std::to_string(page) + ".ANS";
        std::filesystem::path path = dir / ("NODE" + n + "/" + name);
        if (!fs::exists(path) || testing::read_file(path) != pages[static_cast<std::size_t>(page - 1)]) {
          pages_fault = name + " is not the text menu's page";
        }
      }
      long menu_total = 0;
      if (result.out.find(" error") != std::string::npos || !result.err.empty()) {
        fault = "printed an error: " + result.err;
      } else if (!menus.fault.empty()) {
        fault = menus.fault;
      } else if (!pages_fault.empty()) {
        fault = pages_fault;
      } else if (testing::read_file(dir / ("NODE" + n + "/DOOR.SYS")) != door_sys(node, lowered_baud, no_rip)) {
        fault = "DOOR.SYS is not the adjusted file";
      } else {
        // The menus were written under the lock right after the stamp, so
        // they show this node's caller on the door just used.
        const testing::MenuDoor& used = menus.doors[static_cast<std::size_t>(door - 1)];
        if (used.last_user.substr(0, caller_of(node).size()) != caller_of(node)) {
          fault = "door " + std::to_string(door) + " shows " + used.last_user;
        }
        for (std::size_t i = 0; i < menus.doors.size(); ++i) {
          if (menus.doors[i].hotkey != std::to_string(i + 1)) fault = "door " + std::to_string(i + 1) + " hotkey";
          menu_total += std::strtol(menus.doors[i].times_used.c_str(), nullptr, 10);
        }
      }
      log << door << '\t' << result.status << '\t' << menu_total << '\t' << testing::visible(fault) << '\n';
    }
  }

  // In memory: 1600 runs of six fsyncs each under one lock take half a
  // minute on a disk, and the lock, not the disk, is what is tried here.
  testing::TempDir dir{testing::memory_temp_base()};
};

std::vector<RunRecord> read_log(int node, const std::string& path) {
  std::vector<RunRecord> records;
  std::ifstream log(path);
  std::string line;
  while (std::getline(log, line)) {
    RunRecord record;
    record.node = node;
    record.run = static_cast<int>(records.size());
    std::istringstream fields(line);
    fields >> record.door >> record.status >> record.menu_total;
    std::getline(fields >> std::ws, record.fault);
    records.push_back(record);
  }
  return records;
}

// The doors each node's records name, in the log's order.
struct LoggedUses {
  std::vector<std::vector<int>> doors_by_node = std::vector<std::vector<int>>(kNodes + 1);
  long passed_over = 0;
  std::string fault;
};

LoggedUses read_usage_log(const std::string& path) {
  LoggedUses uses;
  std::unique_ptr<ReadableFile> file = system_file_system().open_read(path);
  UsageLogReader reader(*file);
  while (std::optional<UsageRecord> record = reader.next()) {
    int node = std::atoi(std::string(record->node).c_str());
    if (node < 1 || node > kNodes || record->caller != caller_of(node)) {
      uses.fault = "a record of node " + std::string(record->node) + " by " + std::string(record->caller);
      continue;
    }
    uses.doors_by_node[static_cast<std::size_t>(node)].push_back(record->door);
  }
  uses.passed_over = reader.passed_over();
  return uses;
}

class ManyNodes : public ::testing::TestWithParam<bool> {};

TEST_P(ManyNodes, EightNodesAndAnEditorSaveLoseNoStamp) {
  const bool usage_log = GetParam();
  const unsigned seed = stress_seed();
  SCOPED_TRACE("VESTREL_STRESS_SEED=" + std::to_string(seed));
  StressBoard board;
  if (usage_log) testing::write_file(board.dir / "DOORS/vestrel.log", "");
  std::mt19937 random(seed);
  std::vector<DoorLines> doors = initial_doors(random);
  testing::write_file(board.dir / "DOORS/vestrel.dat", testing::door_list_bytes(doors));
  const std::string list_path = board.dir / "DOORS/vestrel.dat";
  const long initial_total = testing::total_uses(testing::read_file(list_path));

  std::vector<pid_t> nodes;
  for (int node = 1; node <= kNodes; ++node) {
    pid_t pid = fork();
    if (pid == 0) {
      board.node_runs(node, seed, board.dir / ("node" + std::to_string(node) + ".log"));
      std::fflush(nullptr);
      _exit(0);
    }
    ASSERT_GT(pid, 0);
    nodes.push_back(pid);
  }

  // The sysop opens vledit a quarter of the way in, and leaves with X after
  // the nodes have stamped doors a while under the open editor.
  auto wait_for_total = [&](long total) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (testing::total_uses(testing::read_file(list_path)) < total && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  const long all_runs = kNodes * kRunsEach;
  wait_for_total(initial_total + all_runs / 4);
  testing::Spawned editor = testing::spawn_program("vledit", {{}, "", board.dir / "DOORS", {}});
  std::string loading;
  char buffer[256];
  while (loading.find("Doors Read.") == std::string::npos) {
    ssize_t got = read(editor.output, buffer, sizeof buffer);
    if (got <= 0) break;
    loading.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_NE(loading.find(" " + std::to_string(kDoors) + "  Doors Read."), std::string::npos) << loading;
  const long loaded_total = testing::total_uses(testing::read_file(list_path));
  wait_for_total(loaded_total + all_runs / 8);
  RunResult edit = testing::finish_program(editor, "X\r\n");
  EXPECT_EQ(edit.status, 0);
  EXPECT_EQ(edit.err, "");
  EXPECT_NE(edit.out.find("Vestrel.dat Updated"), std::string::npos) << edit.out;
  EXPECT_LT(loaded_total, initial_total + all_runs * 3 / 4) << "the save came too late to matter";

  for (pid_t pid : nodes) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<int> runs_on(kDoors + 1, 0);
  std::vector<long> menu_totals;
  int faults_shown = 0;
  LoggedUses logged;
  if (usage_log) logged = read_usage_log(board.dir / "DOORS/vestrel.log");
  EXPECT_EQ(logged.fault, "");
  EXPECT_EQ(logged.passed_over, 0);
  for (int node = 1; node <= kNodes; ++node) {
    std::vector<RunRecord> records = read_log(node, board.dir / ("node" + std::to_string(node) + ".log"));
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kRunsEach)) << "node " << node;
    if (usage_log) {
      std::vector<int> run_doors;
      for (const RunRecord& r : records) run_doors.push_back(r.door);
      EXPECT_EQ(logged.doors_by_node[static_cast<std::size_t>(node)], run_doors) << "node " << node << "'s records";
    }
    for (const RunRecord& r : records) {
      ++runs_on[static_cast<std::size_t>(r.door)];
      menu_totals.push_back(r.menu_total);
      if ((r.status != 0 || !r.fault.empty()) && ++faults_shown <= 10) {
        ADD_FAILURE() << "node " << node << " run " << r.run << " on door " << r.door << ": status " << r.status << ", "
                      << r.fault;
      }
    }
  }
  EXPECT_EQ(faults_shown, 0) << "runs that failed";

  // Every run's menus showed the list just after its own stamp, so the
  // totals they show are each count of stamps once: one order of all runs.
  std::sort(menu_totals.begin(), menu_totals.end());
  std::vector<long> one_order(static_cast<std::size_t>(all_runs));
  std::iota(one_order.begin(), one_order.end(), initial_total + 1);
  EXPECT_EQ(menu_totals, one_order);

  Channels channels(system_file_system());
  DoorList after = read_door_list(channels, list_path);
  ASSERT_EQ(after.count, kDoors);
  long total = 0;
  for (int i = 1; i <= kDoors; ++i) {
    const DoorLines& before = doors[static_cast<std::size_t>(i - 1)];
    SCOPED_TRACE("door " + std::to_string(i));
    EXPECT_EQ(after.door(i).name, before.name);
    EXPECT_EQ(after.door(i).times_used, before.times_used + runs_on[static_cast<std::size_t>(i)]);
    EXPECT_EQ(after.door(i).last_user.substr(0, 15),
              runs_on[static_cast<std::size_t>(i)] ? "Caller Of Node " : "NoBody");
    total += after.door(i).times_used;
  }
  EXPECT_EQ(total, initial_total + all_runs);

  // Nothing left behind but the lock file and the logs.
  std::vector<std::string> expected_root = {"DOORS"};
  for (int node = 1; node <= kNodes; ++node) {
    std::string n = std::to_string(node);
    expected_root.push_back("NODE" + n);
    expected_root.push_back("node" + n + ".log");
    expected_root.push_back("vlcfg.00" + n);
    EXPECT_EQ(testing::list_dir(board.dir / ("NODE" + n)),
              (std::vector<std::string>{"DOOR.SYS", "VESTREL.ANS", "VESTREL.BBS", "VESTREL.RIP", "VESTREL2.ANS",
                                        "VESTREL3.ANS"}));
  }
  std::sort(expected_root.begin(), expected_root.end());
  EXPECT_EQ(testing::list_dir(board.dir.path()), expected_root);
  std::vector<std::string> work = {"vestrel.dat", "vestrel.lck"};
  if (usage_log) work.push_back("vestrel.log");
  EXPECT_EQ(testing::list_dir(board.dir / "DOORS"), work);
}

INSTANTIATE_TEST_SUITE_P(UsageLog, ManyNodes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace vestrel
