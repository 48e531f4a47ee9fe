// The host recipes of examples/hosts run as each host runs them: the command
// line taken from the recipe's own files, the host's variables filled in, the
// drop file written where and as the host writes it, on a board of its own.
// Not on Windows: the recipes are the Linux hosts' own, their lines run by /bin/sh.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/test_util.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;

constexpr std::string_view kInstalledVestrel = "/usr/bin/vestrel";

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The values of every line of a host's file that starts, blanks aside, with key.
std::vector<std::string> values_of(std::string_view text, std::string_view key) {
  std::vector<std::string> values;
  for (const std::string& line : split_lines(text)) {
    std::string t = trim(line);
    if (t.starts_with(key)) values.push_back(trim(std::string_view(t).substr(key.size())));
  }
  return values;
}

// The sample board's DOOR.SYS for a caller; the sample's lines end in CR LF.
std::string door_sys(std::string_view caller, std::string_view line_end) {
  std::vector<std::string> lines =
      split_lines(testing::read_file(std::string(VESTREL_EXAMPLES) + "/board/NODE1/DOOR.SYS"));
  lines.at(9) = std::string(caller);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + std::string(line_end);
  return bytes;
}

// One host's recipe folder and a board where the host's root (/sbbs, ...) is
// a fresh directory: every path of the recipe is mapped into it, and the
// installed vestrel is the one just built.
class HostBoard {
 public:
  HostBoard(std::string_view host, std::string_view root)
      : recipes_(std::string(VESTREL_EXAMPLES) + "/hosts/" + std::string(host)), root_(root) {}

  std::string map(std::string text) const {
    text = replace_all(std::move(text), kInstalledVestrel, std::string(VESTREL_BIN) + "/vestrel");
    return replace_all(std::move(text), root_ + "/", (dir_.path().string() + root_ + "/"));
  }
  fs::path real(std::string_view host_path) const {
    return host_path == root_ ? dir_.path() / root_.substr(1) : fs::path(map(std::string(host_path)));
  }
  std::string recipe(std::string_view name) const { return testing::read_file(recipes_ / name); }

  // A file of the recipe put where the host keeps it, its paths mapped.
  void install(std::string_view name, std::string_view host_dir) const {
    fs::path to = real(host_dir) / name;
    fs::create_directories(to.parent_path());
    testing::write_file(to, map(recipe(name)));
    fs::permissions(to, fs::status(recipes_ / name).permissions());
  }

  // The node file installed in host_dir, the directories it names made, the
  // sample board's door list in its work directory; its five paths returned.
  std::vector<std::string> install_node_file(std::string_view name, std::string_view host_dir) const {
    install(name, host_dir);
    std::vector<std::string> lines = split_lines(recipe(name));
    for (std::size_t i = 0; i < 4; ++i) {
      fs::create_directories(i == 0 ? real(lines[i]) : real(lines[i]).parent_path());
    }
    for (const std::string& line : lines) {
      if (line.starts_with("ANSI=")) fs::create_directories(real(line.substr(5)).parent_path());
    }
    fs::copy_file(std::string(VESTREL_EXAMPLES) + "/board/DOORS/vestrel.dat", real(lines[0]) / "vestrel.dat");
    return lines;
  }

  // A stand-in for the door: notes where it started and with what.
  void install_door(std::string_view host_dir) const {
    fs::path door = real(host_dir) / "start.sh";
    fs::create_directories(door.parent_path());
    testing::write_file(door, "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > ran\n");
    fs::permissions(door, fs::perms::owner_all);
  }
  std::string door_ran(std::string_view host_dir) const { return testing::read_file(real(host_dir) / "ran"); }

  void write(std::string_view host_path, std::string_view bytes) const { testing::write_file(real(host_path), bytes); }
  // A drop file left by an earlier door: an hour old.
  void write_stale(std::string_view host_path, std::string_view bytes) const {
    write(host_path, bytes);
    fs::last_write_time(real(host_path), fs::last_write_time(real(host_path)) - std::chrono::hours(1));
  }

 private:
  testing::TempDir dir_;
  fs::path recipes_;
  std::string root_;
};

TEST(HostRecipes, DosBatchFile) {
  HostBoard board("dos", "/C");
  std::string batch = board.recipe("DOOR05.BAT");
  std::vector<std::string> vestrel_lines = values_of(batch, "vestrel ");
  ASSERT_EQ(vestrel_lines.size(), 1u) << "one vestrel line in DOOR05.BAT";
  std::vector<std::string> tail;
  for (std::size_t at = 0; at < vestrel_lines[0].size();) {
    std::size_t end = vestrel_lines[0].find(' ', at);
    if (end == std::string::npos) end = vestrel_lines[0].size();
    if (end > at) tail.push_back(vestrel_lines[0].substr(at, end - at));
    at = end + 1;
  }
  // C:\ is the directory of the node files; the host writes node 2's DOOR.SYS.
  fs::path c = board.real("/C/");
  board.install("vlcfg.002", "/C");
  fs::create_directories(c / "DOORS");
  fs::create_directories(c / "NODE2");
  fs::copy_file(std::string(VESTREL_EXAMPLES) + "/board/DOORS/vestrel.dat", c / "DOORS/vestrel.dat");
  testing::write_file(c / "NODE2/DOOR.SYS", door_sys("Nell Batchelor", "\r\n"));

  RunResult run = testing::run_program("vestrel", {tail, "", c.string(), {{"VESTREL_DRIVE_C", c.string()}}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  std::vector<std::string> lines = split_lines(testing::read_file(c / "DOORS/vestrel.dat"));
  EXPECT_EQ(lines.at(4 * 6 + 1), "Nell Batchelor");
  for (std::string_view menu : {"NODE2/VESTREL.BBS", "NODE2/VESTREL.RIP"}) {
    EXPECT_NE(testing::read_file(c / menu).find("Nell Batchelor"), std::string::npos) << menu;
  }
  // /NR: the sample's graphics line of RIP became GR for this door.
  EXPECT_EQ(split_lines(testing::read_file(c / "NODE2/DOOR.SYS")).at(19), "GR");
}

}  // namespace
}  // namespace vestrel
