// The host recipes of examples/hosts run as each host runs them: the command
// line taken from the recipe's own files, the host's variables filled in, the
// drop file written where and as the host writes it, on a board of its own;
// then the nightly bulletin, run as the host's scheduler runs it.
// Not on Windows: the recipes are the Linux hosts' own, their lines run by /bin/sh.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ansi_page_names.h"
#include "tests/ansi_screen.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;

constexpr std::string_view kInstalledVestrel = "/usr/bin/vestrel";
constexpr std::string_view kInstalledVlstats = "/usr/bin/vlstats";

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

// The lines of one section of an INI file, from its [name] line to the next.
std::string ini_section(std::string_view text, std::string_view name) {
  std::size_t start = text.find("[" + std::string(name) + "]");
  if (start == std::string_view::npos) return {};
  std::size_t end = text.find("\n[", start);
  return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// The command of a crontab's one job: what follows its five time fields.
std::string cron_command(std::string_view crontab) {
  for (const std::string& line : split_lines(crontab)) {
    std::string t = trim(line);
    if (t.empty() || t.front() == '#') continue;
    std::size_t at = 0;
    for (int field = 0; field < 5; ++field) {
      at = t.find_first_not_of(' ', t.find(' ', at));
      if (at == std::string::npos) return {};
    }
    return t.substr(at);
  }
  return {};
}

// The last word of every line that holds word.
std::vector<std::string> last_words_of_lines_with(std::string_view text, std::string_view word) {
  std::vector<std::string> words;
  for (const std::string& line : split_lines(text)) {
    if (line.find(word) == std::string::npos) continue;
    std::string t = trim(line);
    words.push_back(t.substr(t.find_last_of(' ') + 1));
  }
  return words;
}

// The strings of a JSON (or HJSON) value: "a", or [ "a", "b" ].
std::vector<std::string> json_strings(std::string_view text) {
  std::vector<std::string> strings;
  for (std::size_t at = 0; (at = text.find('"', at)) != std::string_view::npos;) {
    std::string s;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      if (text[at] == '\\' && at + 1 < text.size()) ++at;
      s += text[at];
    }
    strings.push_back(s);
    ++at;
  }
  return strings;
}

// The sample board's DOOR.SYS for a caller on a node; the sample's lines end in CR LF.
std::string door_sys(std::string_view caller, std::string_view line_end, std::string_view node = "1") {
  std::vector<std::string> lines =
      split_lines(testing::read_file(std::string(VESTREL_EXAMPLES) + "/board/NODE1/DOOR.SYS"));
  lines.at(3) = std::string(node);
  lines.at(9) = std::string(caller);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + std::string(line_end);
  return bytes;
}

// A DOOR32.SYS whose real name (line 6) and handle (line 7) differ.
std::string door32_sys(std::string_view real_name, std::string_view handle, std::string_view line_end) {
  std::string bytes;
  for (std::string_view line :
       {std::string_view("2"), std::string_view("5"), std::string_view("38400"), std::string_view("Host BBS 1.0"),
        std::string_view("17"), real_name, handle, std::string_view("30"), std::string_view("45"),
        std::string_view("1"), std::string_view("1")}) {
    bytes += std::string(line) + std::string(line_end);
  }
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
    text = replace_all(std::move(text), kInstalledVlstats, std::string(VESTREL_BIN) + "/vlstats");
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
    // The usage log on, as each recipe tells the sysop, for the nightly bulletin.
    testing::write_file(real(lines[0]) / "vestrel.log", "");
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

// A run with nothing in its environment but what is given: as a host that
// sets the door's environment itself.
RunResult run_in(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
                 const std::map<std::string, std::string>& env) {
  testing::RunOptions options{args, "", cwd.string(), {}};
  testing::Spawned spawned = testing::spawn_program(program, options, [&] {
    clearenv();
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  });
  RunResult run = testing::finish_program(spawned, "");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "vestrel reported a failure";
  return run;
}

const std::map<std::string, std::string> kShellEnvironment = {{"PATH", "/usr/bin:/bin"}};

std::string last_user(const HostBoard& board, const std::string& work_dir, int door) {
  std::vector<std::string> lines = split_lines(testing::read_file(board.real(work_dir) / "vestrel.dat"));
  return lines.at(static_cast<std::size_t>((door - 1) * 6 + 1));
}

// The door stamped with the caller the right drop file names, and each
// menu file the host shows there and holding that stamp.
void expect_stamped_and_shown(const HostBoard& board, const std::vector<std::string>& node_file, int door,
                              std::string_view caller, const std::vector<std::string>& shown) {
  EXPECT_EQ(last_user(board, node_file[0], door), caller);
  ASSERT_FALSE(shown.empty());
  for (const std::string& file : shown) {
    fs::path path = board.real(file);
    ASSERT_TRUE(fs::exists(path)) << file;
    EXPECT_NE(testing::read_file(path).find(caller), std::string::npos) << file << " does not show " << caller;
  }
}

std::string door_name(const HostBoard& board, const std::string& work_dir, int door) {
  std::vector<std::string> lines = split_lines(testing::read_file(board.real(work_dir) / "vestrel.dat"));
  return lines.at(static_cast<std::size_t>((door - 1) * 6));
}

// The bulletin the host shows, written by the nightly run after a caller
// played the door, a page a file: on the first screen, page 1, the top doors
// with the door among them; on page 2, beside it, the caller among the callers.
void expect_bulletin(const HostBoard& board, const std::vector<std::string>& node_file, int door,
                     std::string_view caller, const std::string& shown) {
  fs::path path = board.real(shown);
  ASSERT_TRUE(fs::exists(path)) << shown;
  std::string first = testing::read_file(path);
  testing::PlayedScreen screen = testing::play_ansi(first);
  ASSERT_EQ(screen.pages.size(), 1u) << shown;
  EXPECT_LE(screen.pages[0].rows.size(), 24u) << shown << " is longer than a screen with the host's prompt";
  EXPECT_NE(screen.pages[0].text(1).find("Top 10 Doors"), std::string::npos) << shown;
  EXPECT_NE(first.find(door_name(board, node_file[0], door)), std::string::npos) << shown;
  std::string second = ansi_page_name(shown, 2);
  ASSERT_TRUE(fs::exists(board.real(second))) << second;
  EXPECT_NE(testing::read_file(board.real(second)).find(caller), std::string::npos)
      << second << " does not name " << caller;
}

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
  testing::write_file(c / "DOORS/vestrel.log", "");
  testing::write_file(c / "NODE2/DOOR.SYS", door_sys("Nell Batchelor", "\r\n", "2"));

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

  // The host's nightly event: NIGHTLY.BAT's vlstats line, from C:\.
  std::vector<std::string> nightly = values_of(board.recipe("NIGHTLY.BAT"), "vlstats ");
  ASSERT_EQ(nightly.size(), 1u) << "one vlstats line in NIGHTLY.BAT";
  std::vector<std::string> args;
  for (std::size_t at = 0; at < nightly[0].size();) {
    std::size_t end = nightly[0].find(' ', at);
    if (end == std::string::npos) end = nightly[0].size();
    if (end > at) args.push_back(nightly[0].substr(at, end - at));
    at = end + 1;
  }
  fs::create_directories(c / "BULLETIN");
  RunResult stats = testing::run_program("vlstats", {args, "", c.string(), {{"VESTREL_DRIVE_C", c.string()}}});
  EXPECT_EQ(stats.status, 0) << stats.err;
  // A page a file, as the README lists them for the host's bulletins.
  for (const char* page : {"TOPDOORS.BBS", "TOPDOOR2.BBS", "TOPDOOR3.BBS", "TOPDOOR4.BBS", "TOPDOOR5.BBS"}) {
    EXPECT_TRUE(fs::exists(c / "BULLETIN" / page)) << page;
    EXPECT_NE(board.recipe("README.md").find(std::string("`") + page + "`"), std::string::npos) << page;
  }
  std::string bulletin = testing::read_file(c / "BULLETIN/TOPDOORS.BBS");
  EXPECT_NE(bulletin.find("Top 10 Doors"), std::string::npos);
  EXPECT_NE(bulletin.find(lines.at(4 * 6)), std::string::npos) << "the door's name";
  EXPECT_NE(testing::read_file(c / "BULLETIN/TOPDOOR2.BBS").find("Nell Batchelor"), std::string::npos);
}

TEST(HostRecipes, EnigmaPreCommandWithAReplacedEnvironment) {
  HostBoard board("enigma", "/home/enigma");
  std::string menus = board.recipe("doors.hjson");
  std::vector<std::string> types = values_of(menus, "dropFileType:");
  std::vector<std::string> commands = values_of(menus, "cmd:");
  std::vector<std::string> pre_commands = values_of(menus, "preCmd:");
  std::vector<std::string> pre_args = values_of(menus, "preCmdArgs:");
  // A door entry for each door of the sample board's list, in its order.
  ASSERT_EQ(types.size(), 13u);
  ASSERT_EQ(pre_commands.size(), types.size());
  ASSERT_EQ(pre_args.size(), types.size());
  ASSERT_EQ(commands.size(), types.size());
  // The door menu's pages, and the bulletin's.
  std::vector<std::string> shown, bulletin;
  for (const std::string& art : values_of(menus, "art:"))
    (art.find("VESTREL") == std::string::npos ? bulletin : shown).push_back(art);
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_FALSE(bulletin.empty());
  // Doors and pages alike out of ENiGMA½'s menu history: back from the door
  // menu after a door must not start the door again.
  EXPECT_EQ(values_of(menus, "menuFlags: [ \"noHistory\" ]").size(), types.size());
  EXPECT_EQ(values_of(menus, "config: { menuFlags: [ \"noHistory\" ] }").size(), shown.size() + bulletin.size());
  EXPECT_EQ(values_of(board.recipe("doorsMainMenu.hjson"), "action:"), std::vector<std::string>{"@menu:vestrelPage1"});

  std::vector<std::string> node_file = board.install_node_file("vlcfg.001", "/home/enigma/vestrel");
  const std::string drop_dir = "/home/enigma/enigma-bbs/drop/node1/";
  for (std::size_t i = 0; i < types.size(); ++i) {
    SCOPED_TRACE(commands[i]);
    const int door = static_cast<int>(i) + 1;
    // ENiGMA½ writes DOOR.SYS or door32.sys, and has deleted the last door's.
    ASSERT_TRUE(types[i] == "DOOR" || types[i] == "DOOR32") << types[i];
    const bool door32 = types[i] == "DOOR32";
    const std::string caller = door32 ? "Grace Hopper" : "Ada Lovelace";
    const std::string drop_name = door32 ? "door32.sys" : "DOOR.SYS";
    board.write(drop_dir + drop_name, door32 ? door32_sys(caller, "amazing_grace", "\r\n") : door_sys(caller, "\r\n"));
    std::vector<std::string> args = json_strings(pre_args[i]);
    for (std::string& arg : args) arg = board.map(replace_all(arg, "{node}", "1"));
    // preCmd starts in the door's cwd, the directory of cmd; env: {} leaves it nothing.
    fs::path cwd = board.real(commands[i]).parent_path();
    fs::create_directories(cwd);
    const std::string before = last_user(board, node_file[0], door);
    run_in(pre_commands[i], args, cwd, {});
    if (before == "** OFF LINE **") {
      EXPECT_EQ(last_user(board, node_file[0], door), before);
    } else {
      expect_stamped_and_shown(board, node_file, door, caller, {shown[door <= 10 ? 0 : 1]});
    }
    fs::remove(board.real(drop_dir + drop_name));
  }
  // After vledit, with no drop file left: the node alone rebuilds its menus.
  for (const std::string& page : shown) fs::remove(board.real(page));
  run_in(std::string(VESTREL_BIN) + "/vestrel", {"#01"}, board.real("/home/enigma/vestrel"), {});
  expect_stamped_and_shown(board, node_file, 7, "Grace Hopper", {shown[0]});
  expect_stamped_and_shown(board, node_file, 12, "Grace Hopper", {shown[1]});

  // The scheduler's event: @execute: a program, with args, from anywhere.
  std::string events = board.recipe("events.hjson");
  std::vector<std::string> action = values_of(events, "action: @execute:");
  std::vector<std::string> event_args = values_of(events, "args:");
  ASSERT_EQ(action.size(), 1u);
  ASSERT_EQ(event_args.size(), 1u);
  std::vector<std::string> args = json_strings(event_args[0]);
  for (std::string& arg : args) arg = board.map(arg);
  run_in(action[0], args, board.real("/home/enigma"), {});
  expect_bulletin(board, node_file, 5, "Ada Lovelace", bulletin[0]);
  expect_bulletin(board, node_file, 7, "Grace Hopper", bulletin[0]);
}

TEST(HostRecipes, SynchronetCommandLineBeforeTheDoor) {
  HostBoard board("synchronet", "/sbbs");
  std::string ini = board.recipe("xtrn.ini");
  std::string program = ini_section(ini, "prog:GAMES:LORD");
  std::vector<std::string> command = values_of(program, "cmd=");
  std::vector<std::string> startup_dir = values_of(program, "startup_dir=");
  ASSERT_EQ(command.size(), 1u);
  ASSERT_EQ(startup_dir.size(), 1u);
  EXPECT_EQ(values_of(program, "type="), std::vector<std::string>{"3"});

  std::vector<std::string> node_file = board.install_node_file("vlcfg.001", "/sbbs/vestrel");
  board.install_door(startup_dir[0]);
  // A native program's DOOR.SYS, in the node directory, with LF line ends;
  // beside it the DOOR32.SYS of another door, which Synchronet leaves there.
  board.write_stale("/sbbs/node1/DOOR32.SYS", door32_sys("Stale Caller", "stale", "\n"));
  board.write(node_file[1], door_sys("Linus Benedict", "\n"));
  std::string line = replace_all(replace_all(command[0], "%#", "1"), "%f", node_file[1]);
  run_in("/bin/sh", {"-c", board.map(line)}, board.real(startup_dir[0]), kShellEnvironment);

  // Synchronet shows the ANSI pages: page 1 as the section's menu file, each
  // further page from the tail file the recipe copies beside it.
  std::vector<std::string> ansi = values_of(board.recipe("vlcfg.001"), "ANSI=");
  ASSERT_EQ(ansi.size(), 1u);
  const std::string menu_dir = fs::path(ansi[0]).parent_path().string() + "/";
  std::vector<std::string> shown = {ansi[0]};
  std::string tail = board.recipe("xtrn2_tail.msg");
  for (std::size_t at = 0; (at = tail.find("@CONDMENU:", at)) != std::string::npos;) {
    at += 10;
    shown.push_back(menu_dir + tail.substr(at, tail.find('@', at) - at) + ".ans");
  }
  ASSERT_EQ(shown.size(), 2u) << "the tail file shows page 2";
  expect_stamped_and_shown(board, node_file, 5, "Linus Benedict", {shown[0]});
  EXPECT_NE(testing::read_file(board.real(shown[1])).find(door_name(board, node_file[0], 11)), std::string::npos)
      << shown[1] << " is not page 2";
  EXPECT_EQ(board.door_ran(startup_dir[0]),
            board.real(startup_dir[0]).string() + "\n" + board.real(node_file[1]).string() + "\n");
  // Synchronet reads @NOPAUSE@ as a toggle: nothing it shows may hold one,
  // and the menus that do stay out of its menu directory.
  for (const std::string& file : {node_file[2], node_file[3]}) EXPECT_FALSE(file.starts_with(menu_dir)) << file;
  shown.push_back("/sbbs/text/menu/xtrn2_tail.msg");
  board.install("xtrn2_tail.msg", "/sbbs/text/menu");

  // The timed event: its command line through the shell, in its start-up directory.
  std::string event = ini_section(ini, "event:VLSTATS");
  std::vector<std::string> event_command = values_of(event, "cmd=");
  std::vector<std::string> event_dir = values_of(event, "startup_dir=");
  ASSERT_EQ(event_command.size(), 1u);
  ASSERT_EQ(event_dir.size(), 1u);
  run_in("/bin/sh", {"-c", board.map(event_command[0])}, board.real(event_dir[0]), kShellEnvironment);
  std::size_t ansi_option = event_command[0].find("--ansi ");
  ASSERT_NE(ansi_option, std::string::npos) << "the bulletin as ANSI";
  std::string bulletin = event_command[0].substr(ansi_option + 7);
  bulletin = bulletin.substr(0, bulletin.find(' '));
  expect_bulletin(board, node_file, 5, "Linus Benedict", bulletin);
  shown.push_back(bulletin);
  for (const std::string& file : shown) {
    EXPECT_EQ(testing::read_file(board.real(file)).find("@NOPAUSE@"), std::string::npos) << file;
  }
}

// Each door command of a Mystic menu listing: its key, and its DG data split
// into words.
struct MysticDoorCommand {
  std::string key;
  std::vector<std::string> dg_words;
};

std::vector<MysticDoorCommand> mystic_door_commands(std::string_view menu) {
  std::vector<MysticDoorCommand> commands;
  std::string key;
  for (const std::string& line : split_lines(menu)) {
    std::string t = trim(line);
    if (t.starts_with("Command ")) key = t.substr(8, t.find(' ', 8) - 8);
    if (!t.starts_with("DG ")) continue;
    MysticDoorCommand command{key, {}};
    for (std::size_t at = 3; at < t.size();) {
      std::size_t end = t.find(' ', at);
      if (end == std::string::npos) end = t.size();
      if (end > at) command.dg_words.push_back(t.substr(at, end - at));
      at = end + 1;
    }
    commands.push_back(command);
  }
  return commands;
}

TEST(HostRecipes, MysticDoorSysActionBeforeTheDoor) {
  HostBoard board("mystic", "/mystic");
  std::string menu = board.recipe("doors-menu.txt");
  std::vector<MysticDoorCommand> commands = mystic_door_commands(menu);
  std::vector<std::string> display_files = values_of(menu, "Display File ");
  ASSERT_EQ(display_files.size(), 7u) << "two pages and the bulletin's five";

  std::vector<std::string> node_file = board.install_node_file("vlcfg.001", "/mystic/vestrel");
  board.install("vestrel-door.sh", "/mystic/vestrel");
  const std::string text_dir = "/mystic/themes/default/text/";
  // A door of each page: the key the caller types stamps that door, not one
  // of another page.
  ASSERT_EQ(commands.size(), 2u) << "a door on each page";
  const std::string callers[] = {"Mona Lisa", "Ada Byron"};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE("Command " + commands[i].key);
    // DG: DOOR.SYS with LF alone, as Mystic on Linux writes it, in the node's
    // temp directory, where the last door's D3 left a door32.sys.
    board.write_stale("/mystic/temp1/door32.sys", door32_sys("Stale Caller", "stale", "\n"));
    board.write("/mystic/temp1/DOOR.SYS", door_sys(callers[i], "\n"));
    std::vector<std::string> words;
    for (const std::string& word : commands[i].dg_words) words.push_back(board.map(replace_all(word, "%3", "1")));
    ASSERT_GE(words.size(), 1u);
    std::string program = words.front();
    words.erase(words.begin());
    run_in(program, words, board.real("/mystic"), kShellEnvironment);
    int door = std::stoi(commands[i].key);
    EXPECT_EQ(last_user(board, node_file[0], door), callers[i]) << "the key's door is stamped";
    for (int other = 1; other <= 13; ++other) {
      if (other != door) {
        EXPECT_NE(last_user(board, node_file[0], other), callers[i]) << "door " << other;
      }
    }
    EXPECT_TRUE(fs::exists(board.real(text_dir + display_files[1] + ".ans")));
  }
  expect_stamped_and_shown(board, node_file, 5, "Mona Lisa", {text_dir + display_files[0] + ".ans"});
  expect_stamped_and_shown(board, node_file, std::stoi(commands[1].key), "Ada Byron",
                           {text_dir + display_files[1] + ".ans"});

  // cron: the job's command through the shell, from Mystic's home.
  board.install("vestrel-nightly.sh", "/mystic/vestrel");
  std::string job = cron_command(board.recipe("crontab"));
  run_in("/bin/sh", {"-c", board.map(job)}, board.real("/mystic"), kShellEnvironment);
  expect_bulletin(board, node_file, 5, "Mona Lisa", text_dir + display_files[2] + ".ans");
  // A menu a page, each showing the page vlstats wrote under that name.
  for (int page = 1; page <= 5; ++page) {
    std::string file = text_dir + display_files[static_cast<std::size_t>(page + 1)] + ".ans";
    EXPECT_EQ(file, ansi_page_name(text_dir + display_files[2] + ".ans", page));
    EXPECT_TRUE(fs::exists(board.real(file))) << file;
  }
}

TEST(HostRecipes, WwivChainThroughTheShell) {
  HostBoard board("wwiv", "/home/wwiv");
  std::vector<std::string> command = json_strings(values_of(board.recipe("chain.json"), "\"filename\":").at(0));
  ASSERT_EQ(command.size(), 1u);
  std::vector<std::string> printed = last_words_of_lines_with(board.recipe("doors-menu.txt"), "PrintFile ");
  ASSERT_EQ(printed.size(), 7u) << "two pages and the bulletin's five";

  std::vector<std::string> node_file = board.install_node_file("vlcfg.001", "/home/wwiv/vestrel");
  board.install_door("/home/wwiv/doors/lord");
  // Every kind for each chain, door.sys before door32.sys, LF alone on Linux.
  board.write(node_file[1], door_sys("Wendy Carlos", "\n"));
  board.write("/home/wwiv/e/1/temp/door32.sys", door32_sys("Wendy Carlos", "wendy", "\n"));
  std::string line = replace_all(replace_all(command[0], "%N", "1"), "%R", node_file[1]);
  run_in("/bin/sh", {"-c", board.map(line)}, board.real("/home/wwiv"), kShellEnvironment);

  std::vector<std::string> shown;
  for (const std::string& name : printed) shown.push_back("/home/wwiv/gfiles/" + name + ".ans");
  expect_stamped_and_shown(board, node_file, 5, "Wendy Carlos", {shown[0]});
  EXPECT_TRUE(fs::exists(board.real(shown[1])));
  EXPECT_EQ(board.door_ran("/home/wwiv/doors/lord"),
            board.real("/home/wwiv/doors/lord").string() + "\n" + board.real(node_file[1]).string() + "\n");

  std::string job = cron_command(board.recipe("crontab"));
  run_in("/bin/sh", {"-c", board.map(job)}, board.real("/home/wwiv"), kShellEnvironment);
  expect_bulletin(board, node_file, 5, "Wendy Carlos", shown[2]);
}

TEST(HostRecipes, TalismanDoorScript) {
  HostBoard board("talisman", "/bbs");
  std::string menu = board.recipe("doors.toml");
  std::vector<std::string> data = values_of(menu, "data = ");
  std::vector<std::string> gfile = values_of(menu, "gfile = ");
  ASSERT_FALSE(data.empty());
  ASSERT_EQ(gfile.size(), 1u);
  std::string script = json_strings(data[0]).at(0);

  std::vector<std::string> node_file = board.install_node_file("vlcfg.001", "/bbs/vestrel");
  board.install("lord.sh", fs::path(script).parent_path().string());
  board.install_door("/bbs/doors/lord");
  // Both kinds for every door; which line ends is not documented, so LF alone.
  board.write(node_file[1], door_sys("Tom Talbot", "\n"));
  board.write("/bbs/temp/1/door32.sys", door32_sys("Tom Talbot", "tommy", "\n"));
  run_in(board.map(script), {"1"}, board.real("/bbs"), kShellEnvironment);

  expect_stamped_and_shown(board, node_file, 5, "Tom Talbot", {"/bbs/gfiles/" + json_strings(gfile[0]).at(0) + ".ans"});
  EXPECT_TRUE(fs::exists(board.real("/bbs/gfiles/vestrel2.ans")));
  EXPECT_EQ(board.door_ran("/bbs/doors/lord"), board.real("/bbs/doors/lord").string() + "\n1\n");

  std::string job = cron_command(board.recipe("crontab"));
  run_in("/bin/sh", {"-c", board.map(job)}, board.real("/bbs"), kShellEnvironment);
  std::string bulletin_menu = board.recipe("topdoors.toml");
  std::vector<std::string> bulletin = values_of(bulletin_menu, "gfile = ");
  ASSERT_EQ(bulletin.size(), 1u);
  std::string first_page = "/bbs/gfiles/" + json_strings(bulletin[0]).at(0) + ".ans";
  expect_bulletin(board, node_file, 5, "Tom Talbot", first_page);
  // N leads to the menu of page 2, named as its gfile is.
  std::vector<std::string> next = values_of(bulletin_menu, "data = ");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ("/bbs/gfiles/" + json_strings(next[0]).at(0) + ".ans", ansi_page_name(first_page, 2));
}

}  // namespace
}  // namespace vestrel
