// vlview run as a program: what it says and the status it ends with.
#include <algorithm>
#include <filesystem>

#include "common/version.h"
#include "tests/ansi_screen.h"
#include "tests/test_util.h"
#include "viewer/view_options.h"

namespace vestrel {
namespace {

using testing::TempDir;

testing::RunResult run_vlview(std::vector<std::string> args, const std::filesystem::path& cwd = {},
                              std::map<std::string, std::string> env = {}) {
  testing::RunOptions options;
  options.args = std::move(args);
  options.cwd = cwd.string();
  options.env = std::move(env);
  return testing::run_program("vlview", options);
}

// Both go to standard output with status 0, and the help must equal usage_text() byte for byte,
// the same text a bad argument adds to standard error.
TEST(VlviewProgram, HelpAndVersionGoToStandardOutput) {
  testing::RunResult help = run_vlview({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usage_text());
  EXPECT_EQ(help.err, "");

  testing::RunResult version = run_vlview({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vlview (Vestrel) " + std::string(kVersion) + "\n");
}

// Status 2 and nothing on standard output; the directory staying empty shows the bad option
// stopped vlview before it wrote any file.
TEST(VlviewProgram, ArgumentItDoesNotTakeGetsUsageOnStandardError) {
  TempDir dir;
  testing::RunResult result = run_vlview({"--bogus"}, dir.path());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "vlview: unknown option --bogus\n" + usage_text());
  EXPECT_TRUE(testing::list_dir(dir.path()).empty());
}

// name only labels the test instance; err is the whole of standard error, newline included.
struct MissingCase {
  const char* name;
  std::vector<std::string> args;
  const char* err;
};

class VlviewMissing : public ::testing::TestWithParam<MissingCase> {};

// One line naming the file, status 1, nothing written.
TEST_P(VlviewMissing, OneLineError) {
  // The node file's paths start at C:\, and VESTREL_DRIVE_C is set to the temporary directory, so
  // C:\NODE2\X.BBS is looked for inside it, where NODE2 is never made.
  TempDir dir;
  testing::write_file(dir / "vlcfg.002",
                      "C:\\DOORS\r\nC:\\NODE2\\DOOR.SYS\r\nC:\\NODE2\\X.RIP\r\nC:\\NODE2\\X.BBS\r\n");
  testing::RunResult result = run_vlview(GetParam().args, dir.path(), {{"VESTREL_DRIVE_C", dir.path().string()}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, GetParam().err);
  // Listing only the node file shows that no output file was created, not even out.ans in the case
  // that names one.
  EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"vlcfg.002"});
}

// With no node number vlview reads vlcfg.001, which is never written; #02 reads vlcfg.002 but its
// menu's directory is missing, giving error 76 rather than 53; a missing named file is error 53
// even when --ansi asks for output.
INSTANTIATE_TEST_SUITE_P(
    Files, VlviewMissing,
    ::testing::Values(
        MissingCase{"NoNodeFile", {}, "vlview: File not found (error 53), file vlcfg.001\n"},
        MissingCase{"NoMenuOfNode", {"#02"}, "vlview: Path not found (error 76), file C:\\NODE2\\X.BBS\n"},
        MissingCase{"NoSuchFile", {"nothing.bbs"}, "vlview: File not found (error 53), file nothing.bbs\n"},
        MissingCase{"NoSuchFileToWrite",
                    {"--ansi", "out.ans", "nothing.bbs"},
                    "vlview: File not found (error 53), file nothing.bbs\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The sample board in a temporary directory, its menus built by vestrel.
class Board {
 public:
  // The sample board is copied whole, so each test can change or build its files without touching
  // the examples.
  Board() {
    std::filesystem::copy(std::string(VESTREL_EXAMPLES) + "/board", dir.path(),
                          std::filesystem::copy_options::recursive);
  }
  // Tests that view menus call this first; on failure the message shows vestrel's standard output.
  void build_menus() {
    testing::RunResult built = run("vestrel", {});
    ASSERT_EQ(built.status, 0) << built.out;
  }
  testing::RunResult run(const std::string& program, std::vector<std::string> args) {
    testing::RunOptions options;
    options.args = std::move(args);
    options.cwd = dir.path().string();
    options.env = {{"VESTREL_DRIVE_C", dir.path().string()}};
    return testing::run_program(program, options);
  }
  testing::RunResult vlview(std::vector<std::string> args) { return run("vlview", std::move(args)); }
  std::string file(const std::string& name) { return testing::read_file(dir / name); }

  TempDir dir;
};

// Piped, vlview writes the ANSI form's pages one after another, byte for
// byte what --ansi writes into a file a page; the web page holds the same
// two pages.
TEST(VlviewProgram, SampleBoardInEveryForm) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  Board board;
  board.build_menus();
  // With no arguments vlview shows node 1's menu, written to standard output.
  testing::RunResult piped = board.vlview({});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
  testing::RunResult ansi = board.vlview({"--ansi", "menu.ans"});
  EXPECT_EQ(ansi.status, 0);
  EXPECT_EQ(ansi.out, "");
  // The two page files joined must equal the piped bytes, and no third page file may exist, so the
  // menu has exactly two pages.
  EXPECT_BYTES_EQ(board.file("menu.ans") + board.file("menu2.ans"), piped.out);
  EXPECT_FALSE(std::filesystem::exists(board.dir / "menu3.ans"));
  for (const char* page : {"menu.ans", "menu2.ans"}) {
    testing::PlayedScreen one = testing::play_ansi(board.file(page));
    EXPECT_EQ(one.pages.size(), 1u) << page;
  }

  std::string bytes = piped.out;
  // Every LF must follow a CR; the at > 0 test keeps bytes[at - 1] from reading before the start
  // when the output begins with a newline.
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a line end without CR at byte " << at;
  }
  testing::PlayedScreen screen = testing::play_ansi(bytes);
  EXPECT_TRUE(screen.problems.empty());
  ASSERT_EQ(screen.pages.size(), 2u);  // thirteen doors, ten to a page
  // Door 1 is on row 6 of page 1; door 13 is the third door on page 2 (after 11 and 12), so it is
  // on row 6 + 2 = 8.
  EXPECT_EQ(screen.pages[0].text(6).substr(0, 30), " \xB3  1 Legend of the Red Dragon");
  EXPECT_EQ(screen.pages[1].text(8).substr(0, 24), " \xB3 13 Falcon's Eye Chess");

  testing::RunResult html = board.vlview({"--html", "menu.html"});
  EXPECT_EQ(html.status, 0);
  std::string page = board.file("menu.html");
  // Counts the <pre> blocks, one for each of the two pages.
  std::size_t pres = 0;
  for (std::size_t at = page.find("<pre>"); at != std::string::npos; at = page.find("<pre>", at + 1)) ++pres;
  EXPECT_EQ(pres, 2u);
  EXPECT_NE(page.find("Legend of the Red Dragon"), std::string::npos);
}

struct FillCase {
  const char* name;
  std::vector<std::string> removed;  // of the node's drop files, DOOR.SYS and DOOR32.SYS
  std::vector<std::string> args;
  const char* time_left;  // the line below the box on page 1
  std::size_t row = 17;   // where it stands
};

class VlviewFill : public ::testing::TestWithParam<FillCase> {};

// The listed drop files are deleted from NODE1 before vlview runs, and then the chosen row of page
// 1 is compared whole.
TEST_P(VlviewFill, CallerFromDoorSysElseSampleValues) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  Board board;
  board.build_menus();
  for (const std::string& name : GetParam().removed) std::filesystem::remove(board.dir / ("NODE1/" + name));
  testing::RunResult result = board.vlview(GetParam().args);
  EXPECT_EQ(result.status, 0) << result.err;
  testing::PlayedScreen screen = testing::play_ansi(result.out);
  ASSERT_FALSE(screen.pages.empty());
  EXPECT_EQ(screen.pages[0].text(GetParam().row), GetParam().time_left);
}

// DOOR32.SYS stands in when DOOR.SYS is gone; with neither, or with a menu file named on the
// command line, the caller is Sysop with 60 minutes.
INSTANTIATE_TEST_SUITE_P(
    Caller, VlviewFill,
    ::testing::Values(
        FillCase{"FromDoorSys", {}, {"--fill"}, "   Walter You have 45 Minites left"},
        FillCase{"FromDoor32Sys", {"DOOR.SYS"}, {"--fill"}, "   Walter You have 45 Minites left"},
        FillCase{"NoDropFile", {"DOOR.SYS", "DOOR32.SYS"}, {"--fill"}, "   Sysop You have 60 Minites left"},
        FillCase{"FileNamed", {}, {"--fill", "NODE1/VESTREL.BBS"}, "   Sysop You have 60 Minites left"},
        // A plain ANSI file, the same for every caller, says which page it is.
        FillCase{"PageOfPagesWithoutFill", {}, {}, "   Page 1 of 2"},
        // For a host that acts on the codes, below a kept @NOPAUSE@.
        FillCase{"KeptWithThePauseCodes", {}, {"--keep-pause"}, "   @FIRST@ You have @LEFT@ Minites left", 18}),
    [](const auto& info) { return std::string(info.param.name); });

// Door and caller names that spell markup, display codes, RIPscrip and
// terminal sequences stay text in every form.
TEST(VlviewProgram, HostileNamesStayText) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  Board board;
  const std::vector<std::string> names = {"<script>x()</script>", "@CLS@@PAUSE@@0C@&lt", "!|1K|#|# <b>",
                                          "\x1b[2J\x07 \x01\xDB ok"};
  std::string list;
  // Each entry uses the name for both of its first two lines, so every name shows twice on its
  // row.
  for (const std::string& name : names) list += name + "\r\n" + name + "\r\n 1 \r\nNA \r\n01-01\r\n10:00\r\n";
  testing::write_file(board.dir / "DOORS/vestrel.dat", list);
  std::string door_sys = board.file("NODE1/DOOR.SYS");
  std::size_t line10 = 0;
  for (int i = 0; i < 9; ++i) line10 = door_sys.find('\n', line10) + 1;
  door_sys.replace(line10, door_sys.find('\r', line10) - line10, "</pre><i>@CLS@\x1b[5m");
  testing::write_file(board.dir / "NODE1/DOOR.SYS", door_sys);
  board.build_menus();

  for (std::vector<std::string> args : {std::vector<std::string>{"--fill"}, {"--fill", "--keep-pause"}}) {
    testing::RunResult piped = board.vlview(args);
    EXPECT_EQ(piped.status, 0) << piped.err;
    testing::PlayedScreen screen = testing::play_ansi(piped.out);
    EXPECT_TRUE(screen.problems.empty()) << screen.problems.front();
    // A single played page shows that no name's clear-screen codes took effect.
    ASSERT_EQ(screen.pages.size(), 1u) << "a name cleared the screen";
    const testing::ScreenPage& page = screen.pages[0];
    std::size_t first = args.size() == 2 ? 7 : 6;  // a kept @NOPAUSE@ line above the box
    EXPECT_EQ(page.text(first - 1).substr(0, 3), " \xC3\xC4");
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string shown = names[i];
      // Bytes below 0x20 are shown as '?', so ESC and the bell become '?' while higher bytes stay
      // as they are.
      for (char& c : shown) c = static_cast<unsigned char>(c) < 0x20 ? '?' : c;
      // Each name must appear at column 6 and again at column 30 unchanged, with the same
      // alternating colours as the plain sample rows.
      EXPECT_EQ(page.text(first + i).substr(6, shown.size()), shown);
      EXPECT_EQ(page.text(first + i).substr(30, shown.size()), shown);
      EXPECT_EQ(page.colour(first + i, 6), i % 2 == 0 ? "15/0" : "10/0") << "a name changed the colours";
      EXPECT_EQ(page.colour(first + i, 75), "11/0");
    }
    // The line under the box is one row past the last name, with the DOOR.SYS line filled in as
    // text.
    EXPECT_EQ(page.text(first + names.size() + 1), "   </pre><i>@CLS@?[5m You have 45 Minites left");
  }

  ASSERT_EQ(board.vlview({"--fill", "--html", "menu.html"}).status, 0);
  std::string html = board.file("menu.html");
  // No markup from the names may survive; & is escaped even inside "&lt", and ESC shows as U+2190
  // in the web page.
  for (const char* markup : {"<script", "<b>", "<i>", "</pre><"}) EXPECT_EQ(html.find(markup), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;x()&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(html.find("@CLS@@PAUSE@@0C@&amp;lt"), std::string::npos);
  EXPECT_NE(html.find("&lt;/pre&gt;&lt;i&gt;@CLS@\u2190[5m You have 45"), std::string::npos);
}

struct NoMenuCase {
  const char* name;
  std::string bytes;
  std::string shown;  // the ANSI form of what is shown
  const char* err;
};

class VlviewNoMenu : public ::testing::TestWithParam<NoMenuCase> {};

// Shown as far as it goes, then a warning and status 1.
TEST_P(VlviewNoMenu, ShownAsFarAsItGoes) {
  // The menu menu is never built, since the file to view is named directly.
  Board board;
  testing::write_file(board.dir / "odd.bbs", GetParam().bytes);
  testing::RunResult result = board.vlview({"odd.bbs"});
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(GetParam().shown, result.out);
  EXPECT_EQ(result.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VlviewNoMenu,
    ::testing::Values(
        NoMenuCase{"NulByte", std::string("@0A@line\r\nab\0cd\r\n", 18), "\x1b[0;1;32;40mline\r\n\x1b[0m",
                   "vlview: odd.bbs: not a text menu from line 2 on (a NUL byte, which no text menu holds); "
                   "shown up to there\n"},
        NoMenuCase{"RipMenu", "@NOPAUSE@\r\n!|w0000271610|v0000HR9P\r\n", "",
                   "vlview: odd.bbs: not a text menu from line 2 on (a RIPscrip line, as in a RIP menu); "
                   "shown up to there\n"},
        NoMenuCase{"Empty", "", "", "vlview: odd.bbs: not a text menu (the file holds nothing)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The 100000-byte older file must be replaced entirely, so what remains matches the piped output
// with no trailing x bytes.
TEST(VlviewProgram, WrittenFormsReplaceTheFileWhole) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  Board board;
  board.build_menus();
  testing::write_file(board.dir / "menu.ans", std::string(100000, 'x'));
  ASSERT_EQ(board.vlview({"--ansi", "menu.ans"}).status, 0);
  EXPECT_BYTES_EQ(board.vlview({}).out, board.file("menu.ans") + board.file("menu2.ans"));

  // A missing directory fails with error 76 and status 1.
  testing::RunResult nowhere = board.vlview({"--html", "NO\\SUCH\\menu.html"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.err, "vlview: Path not found (error 76), file NO\\SUCH\\menu.html\n");
}

// OUT is page 1, the pages after it as vestrel names them; the pages of a
// longer menu written there before go, and nothing else does.
TEST(VlviewProgram, AnsiPagesReplaceTheOlderPages) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  Board board;
  board.build_menus();
  // After the run, menu3.ans and MENU10.ANS are gone, while menu11.ans, other.ans and the two new
  // pages remain.
  for (const char* name : {"menu3.ans", "MENU10.ANS", "menu11.ans", "other.ans"}) {
    testing::write_file(board.dir / name, "older");
  }
  testing::RunResult run = board.vlview({"--ansi", "menu.ans"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> left = testing::list_dir(board.dir.path());
  for (const char* gone : {"menu3.ans", "MENU10.ANS"}) {
    EXPECT_EQ(std::count(left.begin(), left.end(), gone), 0) << gone;
  }
  for (const char* kept : {"menu.ans", "menu2.ans", "menu11.ans", "other.ans"}) {
    EXPECT_EQ(std::count(left.begin(), left.end(), kept), 1) << kept;
  }
}

// Kept pause codes are for a host that pauses on them: one file, as piped.
TEST(VlviewProgram, AnsiWithPauseCodesIsOneFile) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  Board board;
  board.build_menus();
  // menu2.ans keeping its text shows that with --keep-pause only one file is written and no later
  // page is removed.
  testing::write_file(board.dir / "menu2.ans", "not this menu's");
  EXPECT_EQ(board.vlview({"--keep-pause", "--ansi", "menu.ans"}).status, 0);
  EXPECT_BYTES_EQ(board.vlview({"--keep-pause"}).out, board.file("menu.ans"));
  EXPECT_EQ(board.file("menu2.ans"), "not this menu's");
  EXPECT_NE(board.file("menu.ans").find("@PAUSE@"), std::string::npos);
}

TEST(VlviewProgram, AnsiNameThatALaterPageRepeatsIsRefused) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  Board board;
  board.build_menus();
  std::vector<std::string> before = testing::list_dir(board.dir.path());
  // With an eight-letter stem, page n replaces the last letter, so page 2 of ABCDEFG2.ANS is
  // ABCDEFG2.ANS itself; the two-page menu is refused and the listing stays unchanged.
  testing::RunResult run = board.vlview({"--ansi", "ABCDEFG2.ANS"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vlview: Bad file name or number (error 52), file ABCDEFG2.ANS\n");
  EXPECT_EQ(testing::list_dir(board.dir.path()), before);
}

// Page 9's name is page 1's (ABCDEFG9.ANS): a two-page menu may take it,
// and the pages after its last that are removed never include its own.
TEST(VlviewProgram, AnsiNameALaterPageWouldRepeatIsKeptWhenTheMenuIsShorter) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  Board board;
  board.build_menus();
  // The two pages are ABCDEFG9.ANS and ABCDEFG2.ANS; page 9, which would repeat the first name, is
  // never reached, and removing later pages must leave page 1 in place.
  testing::RunResult run = board.vlview({"--ansi", "ABCDEFG9.ANS"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string first = board.file("ABCDEFG9.ANS");
  ASSERT_FALSE(first.empty()) << "page 1 removed as a page after the last";
  EXPECT_TRUE(board.vlview({}).out.starts_with(first + board.file("ABCDEFG2.ANS")));
}

TEST(VlviewProgram, NodeNumberNamesTheNodeFile) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  Board board;
  board.build_menus();
  // The fourth line of vlcfg.002 names the menu; @0E@ comes out as bold yellow, ESC[0;1;33;40m.
  testing::write_file(board.dir / "NODE2.BBS", "@0E@node two\r\n");
  testing::write_file(board.dir / "vlcfg.002", "C:\\DOORS\r\nC:\\NODE2\\DOOR.SYS\r\nx\r\nC:\\NODE2.BBS\r\n");
  testing::RunResult two = board.vlview({"#02"});
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_BYTES_EQ("\x1b[0;1;33;40mnode two\r\n\x1b[0m", two.out);
  testing::RunResult one = board.vlview({"#1"});
  EXPECT_EQ(one.status, 0) << one.err;
  // #1 must show exactly what no node number shows.
  EXPECT_BYTES_EQ(board.vlview({}).out, one.out);
}

}  // namespace
}  // namespace vestrel
