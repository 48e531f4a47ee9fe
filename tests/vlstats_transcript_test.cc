// vlstats run as a program on a board: what it writes, in every form, from
// a log or from the door list alone, and what it says when it cannot.
#include <algorithm>
#include <filesystem>

#include "common/display_codes.h"
#include "common/version.h"
#include "stats/stats_options.h"
#include "tests/ansi_screen.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

testing::RunResult run_vlstats(std::vector<std::string> args, const fs::path& cwd = {}) {
  testing::RunOptions options;
  options.args = std::move(args);
  options.cwd = cwd.string();
  return testing::run_program("vlstats", options);
}

TEST(VlstatsProgram, HelpAndVersion) {
  testing::RunResult help = run_vlstats({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, stats_usage_text());
  testing::RunResult version = run_vlstats({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vlstats (Vestrel) " + std::string(kVersion) + "\n");
}

TEST(VlstatsProgram, AnArgumentItDoesNotTakeWritesNothing) {
  TempDir dir;
  testing::RunResult result = run_vlstats({"--days", "x", "--text", "TOP.BBS"}, dir.path());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "vlstats: --days needs a number of days, 1 or more\n" + stats_usage_text());
  EXPECT_TRUE(testing::list_dir(dir.path()).empty());
}

// Node 2's board: the work directory WORK with three doors, named from the
// current directory so that the board is the same on Windows.
class StatsBoard {
 public:
  StatsBoard() {
    fs::create_directories(dir.path() / "WORK");
    testing::write_file(dir / "vlcfg.002", "WORK\r\nNODE2\\DOOR.SYS\r\nNODE2\\VL.RIP\r\nNODE2\\VL.BBS\r\n");
    testing::write_file(dir.path() / "WORK/vestrel.dat",
                        "Trade Wars\r\nAnn\r\n12\r\nA  \r\n12-01-2026\r\n10:00\r\n"
                        "<b>Chess</b> @0F@\r\nBob\r\n30\r\nA  \r\n12-01-2026\r\n10:00\r\n"
                        "Empty\r\n\r\n0\r\nA  \r\n\r\n\r\n");
  }
  void log(std::string_view bytes) { testing::write_file(dir.path() / "WORK/vestrel.log", bytes); }
  std::string file(std::string_view name) const { return testing::read_file(dir.path() / name); }

  TempDir dir;
};

// The text a bulletin shows, code pieces left out, line by line.
std::string shown_text(std::string_view bulletin) {
  std::string text;
  for (const Piece& piece : read_display_codes(bulletin).pieces) {
    if (piece.kind == PieceKind::kText) text += piece.bytes;
    if (piece.kind == PieceKind::kLineEnd) text += '\n';
  }
  return text;
}

// The rows the text form shows, blanks at their ends and empty ones left out.
std::string shown_rows(std::string_view bulletin) {
  std::string shown = shown_text(bulletin);
  std::string rows;
  for (std::size_t start = 0; start < shown.size();) {
    std::size_t end = shown.find('\n', start);
    std::string row = shown.substr(start, end - start);
    row.erase(row.find_last_not_of(' ') + 1);
    if (!row.empty()) rows += row + "\n";
    start = end + 1;
  }
  return rows;
}

// The rows an ANSI page draws on one screen, and nothing a terminal would
// take for its own.
std::string drawn_rows(std::string_view ansi) {
  testing::PlayedScreen screen = testing::play_ansi(ansi);
  EXPECT_EQ(screen.problems, std::vector<std::string>{});
  EXPECT_EQ(screen.pages.size(), 1u);
  std::string rows;
  for (const testing::ScreenPage& page : screen.pages) {
    for (std::size_t r = 0; r < page.rows.size(); ++r) rows += page.text(r) + "\n";
  }
  return rows;
}

constexpr std::string_view kHostileLog =
    "Time\tNode\tDoor\tDoor name\tCaller\tGraphics\r\n"
    "2026-12-01 20:00:00\t2\t2\t<b>Chess</b> @0F@\t [2J@CLS@ <i>\tANSI\r\n"
    "2026-12-02 21:00:00\t1\t2\t<b>Chess</b> @0F@\t [2J@CLS@ <i>\tANSI\r\n"
    "2026-12-03 21:30:00\t1\t1\tTrade Wars\tAnn & Co\tRIP\r\n";

TEST(VlstatsProgram, EveryFormFromOneLogShowsTheSameBulletin) {
  StatsBoard board;
  board.log(kHostileLog);
  testing::write_file(board.dir / "TOP.BBS", "an older bulletin");
  testing::RunResult result =
      run_vlstats({"#2", "--top", "3", "--text", "TOP.BBS", "--ansi=TOP.ANS", "--html", "top.html", "--png", "top.png"},
                  board.dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");

  // A page a file: the top doors, the top callers, the doors nobody played,
  // the hours, the days; page n named as vestrel names the menu's ANSI pages.
  const std::vector<std::string> text_pages = {"TOP.BBS", "TOP2.BBS", "TOP3.BBS", "TOP4.BBS", "TOP5.BBS"};
  const std::vector<std::string> ansi_pages = {"TOP.ANS", "TOP2.ANS", "TOP3.ANS", "TOP4.ANS", "TOP5.ANS"};
  EXPECT_FALSE(fs::exists(board.dir.path() / "TOP6.BBS"));
  EXPECT_FALSE(fs::exists(board.dir.path() / "TOP6.ANS"));
  EXPECT_NE(shown_text(board.file("TOP.BBS")).find("Top 3 Doors"), std::string::npos);
  EXPECT_NE(shown_text(board.file("TOP2.BBS")).find("Top 3 Callers"), std::string::npos);
  std::string text;
  for (const std::string& page : text_pages) text += board.file(page);
  std::string shown = shown_text(text);
  EXPECT_NE(shown.find("   1  <b>Chess</b> ?0F?              2  66.7%"), std::string::npos) << shown;
  EXPECT_NE(shown.find("   2  Trade Wars                     1  33.3%"), std::string::npos) << shown;
  EXPECT_NE(shown.find("   1   [2J?CLS? <i>                  2  66.7%"), std::string::npos) << shown;
  EXPECT_NE(shown.find("   3 Empty"), std::string::npos) << shown;
  // Read back, the bulletin holds no code but the frame's.
  for (const Piece& piece : read_display_codes(text).pieces) {
    if (piece.kind == PieceKind::kColour) {
      EXPECT_TRUE(piece.bytes == "@0B@" || piece.bytes == "@0C@" || piece.bytes == "@0E@" || piece.bytes == "@0F@" ||
                  piece.bytes == "@0A@")
          << piece.bytes;
    } else {
      EXPECT_NE(piece.kind, PieceKind::kClearScreen);
    }
  }

  // The ANSI file draws the same text, page after page, and nothing a
  // terminal would take for its own.
  std::string drawn;
  for (const std::string& file : ansi_pages) drawn += drawn_rows(board.file(file));
  EXPECT_BYTES_EQ(shown_rows(text), drawn);

  std::string html = board.file("top.html");
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("<i>"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;Chess&lt;/b&gt; ?0F?"), std::string::npos);
  EXPECT_NE(html.find("Ann &amp; Co"), std::string::npos);

  EXPECT_TRUE(board.file("top.png").starts_with("\x89PNG\r\n\x1a\n"));
}

// Each page on one 80 x 25 screen with a row left for the host's prompt,
// the top doors on the first; whether each clears the screen first is the
// node file's choice, as for the menus.
TEST(VlstatsProgram, EveryPageFitsAScreenTheTopDoorsFirst) {
  for (bool clear_screen : {false, true}) {
    SCOPED_TRACE(clear_screen ? "clearing" : "not clearing");
    StatsBoard board;
    if (clear_screen) {
      testing::write_file(board.dir / "vlcfg.002",
                          "WORK\r\nNODE2\\DOOR.SYS\r\nNODE2\\VL.RIP\r\nNODE2\\VL.BBS\r\nY\r\n");
    }
    // 20 callers and 30 doors: two pages of each top, two of doors nobody played.
    std::string log(kHostileLog);
    std::string list;
    for (int door = 1; door <= 30; ++door) {
      std::string name = "Door " + std::to_string(door);
      list += name + "\r\nAnn\r\n1\r\nA  \r\n12-01\r\n10:00\r\n";
      if (door > 20) continue;
      log += "2026-12-01 20:00:00\t2\t" + std::to_string(door) + "\t" + name + "\tCaller " + std::to_string(door) +
             "\tANSI\r\n";
    }
    testing::write_file(board.dir.path() / "WORK/vestrel.dat", list);
    board.log(log);
    testing::RunResult result =
        run_vlstats({"#2", "--top", "20", "--ansi", "TOP.ANS", "--text", "TOP.BBS"}, board.dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    // The text pages: as many, each the rows of its ANSI page, no pause left in them.
    for (int page = 1; page <= 7; ++page) {
      std::string file = page == 1 ? "TOP.BBS" : "TOP" + std::to_string(page) + ".BBS";
      std::string bytes = board.file(file);
      EXPECT_EQ(bytes.find("@PAUSE@"), std::string::npos) << file;
      std::string ansi_file = page == 1 ? "TOP.ANS" : "TOP" + std::to_string(page) + ".ANS";
      EXPECT_BYTES_EQ(shown_rows(bytes), drawn_rows(board.file(ansi_file))) << file;
    }
    EXPECT_FALSE(fs::exists(board.dir.path() / "TOP8.BBS"));
    std::vector<std::string> titles;
    for (int page = 1;; ++page) {
      fs::path file = board.dir.path() / (page == 1 ? "TOP.ANS" : "TOP" + std::to_string(page) + ".ANS");
      if (!fs::exists(file)) break;
      testing::PlayedScreen screen = testing::play_ansi(testing::read_file(file));
      EXPECT_EQ(screen.problems, std::vector<std::string>{});
      ASSERT_EQ(screen.pages.size(), 1u) << file;
      const testing::ScreenPage& shown = screen.pages[0];
      EXPECT_LE(shown.rows.size(), 24u) << file;
      for (std::size_t r = 0; r < shown.rows.size(); ++r) EXPECT_LE(shown.text(r).size(), 80u) << file;
      EXPECT_EQ(testing::read_file(file).find("\x1b[2J\x1b[H") != std::string::npos, clear_screen) << file;
      // The box's top, then the title between its upright lines.
      std::string title = shown.text(1);
      std::size_t start = title.find_first_not_of(" \xB3");
      titles.push_back(title.substr(start, title.find_last_not_of(" \xB3") + 1 - start));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Top 20 Doors", "Top 20 Doors", "Top 20 Callers", "Top 20 Callers",
                                                "Doors Nobody Played", "Busiest Hours", "Busiest Days of the Week"}));
    std::string first = testing::read_file(board.dir.path() / "TOP.ANS");
    EXPECT_NE(first.find("Door 1 "), std::string::npos);
  }
}

// A longer bulletin before leaves no page behind: the files of every page a
// bulletin could have after this one's last are removed, and only those.
TEST(VlstatsProgram, NoPageOfALongerRunIsLeft) {
  StatsBoard board;
  board.log(kHostileLog);
  std::vector<std::string> stale;
  for (int page = 6; page <= 25; ++page) {
    std::string stem = page < 10 ? "TOPDOOR" : "TOPDOO";
    stale.push_back(stem + std::to_string(page) + ".BBS");
    stale.push_back(stem + std::to_string(page) + ".ANS");
  }
  for (const std::string& name : stale) testing::write_file(board.dir / name, "an older page");
  for (const char* kept : {"TOPDOO26.ANS", "TOPDOORS.TXT", "TOPDOOR6.HTM"})
    testing::write_file(board.dir / kept, "not a page");
  testing::RunResult result = run_vlstats({"#2", "--text", "TOPDOORS.BBS", "--ansi", "TOPDOORS.ANS"}, board.dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(board.dir.path() / name)) << name;
  for (const char* page : {"TOPDOORS.BBS", "TOPDOOR5.BBS", "TOPDOORS.ANS", "TOPDOOR5.ANS"}) {
    EXPECT_NE(board.file(page), "an older page") << page;
  }
  for (const char* kept : {"TOPDOO26.ANS", "TOPDOORS.TXT", "TOPDOOR6.HTM"}) EXPECT_EQ(board.file(kept), "not a page");
}

// A first name whose pages would share a name is refused before any file is
// written: page 2 and page 12 of ABCDEF1X.ANS are both ABCDEF12.ANS.
TEST(VlstatsProgram, PagesThatWouldShareANameAreRefused) {
  for (const char* first : {"ABCDEF1X.ANS", "TOPDOOR2.BBS"}) {
    SCOPED_TRACE(first);
    StatsBoard board;
    board.log(kHostileLog);
    testing::write_file(board.dir / "TOP.BBS", "an older bulletin");
    testing::RunResult result = run_vlstats({"#2", "--text", "TOP.BBS", "--ansi", first}, board.dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vlstats: Bad file name or number (error 52), file " + std::string(first) + "\n");
    EXPECT_EQ(board.file("TOP.BBS"), "an older bulletin");
    EXPECT_FALSE(fs::exists(board.dir.path() / "TOP2.BBS"));
  }
}

TEST(VlstatsProgram, PlainTextOnStandardOutputWhenNoFileIsNamed) {
  StatsBoard board;
  board.log(kHostileLog);
  testing::RunResult result = run_vlstats({"#2"}, board.dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find('@'), std::string::npos);
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
  EXPECT_NE(result.out.find("Top 10 Doors"), std::string::npos);
  EXPECT_NE(result.out.find("   2  Trade Wars                     1  33.3%"), std::string::npos) << result.out;
  EXPECT_TRUE(testing::list_dir(board.dir.path()) == (std::vector<std::string>{"WORK", "vlcfg.002"}));
}

TEST(VlstatsProgram, WithoutALogTheDoorListsCounts) {
  StatsBoard board;
  testing::RunResult result = run_vlstats({"#2", "--days", "7", "--text", "TOP.BBS"}, board.dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  std::string shown = shown_text(board.file("TOP.BBS"));
  EXPECT_NE(shown.find("All time, from the door list's counts"), std::string::npos);
  EXPECT_NE(shown.find("   1  <b>Chess</b> ?0F?             30  71.4%"), std::string::npos) << shown;
  EXPECT_NE(shown.find("   2  Trade Wars                    12  28.6%"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Callers"), std::string::npos);
}

// Standard error names the log looked for, and the period it could not count.
TEST(VlstatsProgram, WithoutALogItSaysSo) {
  struct Case {
    std::vector<std::string> args;
    std::string after_the_log;  // "" for a message ending there
  };
  // The log as the work directory names it, whichever separator joins them.
  const std::string said_before = "vlstats: no usage log WORK";
  const std::string said_after = "vestrel.log: the bulletin counts the door list's uses of all time";
  const Case cases[] = {
      {{"#2"}, ""},
      {{"#2", "--all", "--text", "TOP.BBS"}, ""},
      {{"#2", "--days", "7", "--ansi", "TOP.ANS"}, ", not Last 7 days, "},
      {{"#2", "--month", "2026-02", "--html", "top.html"}, ", not February 2026\n"},
      {{"#2", "--this-month", "--png", "top.png"}, ", not "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    StatsBoard board;
    testing::RunResult result = run_vlstats(c.args, board.dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_TRUE(result.err.starts_with(said_before)) << result.err;
    ASSERT_TRUE(result.err.substr(said_before.size() + 1).starts_with(said_after)) << result.err;
    std::string rest = result.err.substr(said_before.size() + 1 + said_after.size());
    if (c.after_the_log.empty()) {
      EXPECT_EQ(rest, "\n");
    } else {
      EXPECT_TRUE(rest.starts_with(c.after_the_log)) << rest;
      EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << rest;
      EXPECT_TRUE(rest.ends_with("\n"));
    }
  }
  // A board with a log says nothing of it.
  StatsBoard board;
  board.log(kHostileLog);
  EXPECT_EQ(run_vlstats({"#2", "--days", "7", "--text", "TOP.BBS"}, board.dir.path()).err, "");
}

TEST(VlstatsProgram, ALineCutShortIsPassedOverAndSaid) {
  StatsBoard board;
  board.log(std::string(kHostileLog) + "2026-12-04 10:00:00\t1\t1\tTrade");
  testing::RunResult result = run_vlstats({"#2", "--text", "TOP.BBS"}, board.dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "vlstats: WORK\\vestrel.log: 1 line(s) of the log were no whole record (cut short by a crash or a "
            "full disk) and were passed over\n");
  EXPECT_NE(shown_text(board.file("TOP.BBS")).find("   2  Trade Wars                     1  33.3%"), std::string::npos);
}

TEST(VlstatsProgram, ALogNamedIsCountedAndMustBeThere) {
  StatsBoard board;
  board.log(kHostileLog);
  std::filesystem::rename(board.dir.path() / "WORK/vestrel.log", board.dir.path() / "WORK/old.log");
  testing::RunResult result = run_vlstats({"#2", "--log", "WORK\\OLD.LOG", "--text", "TOP.BBS"}, board.dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(shown_text(board.file("TOP.BBS")).find("   2  Trade Wars                     1  33.3%"), std::string::npos);

  testing::RunResult missing = run_vlstats({"#2", "--log", "WORK\\NONE.LOG", "--text", "NEW.BBS"}, board.dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "vlstats: File not found (error 53), file WORK\\NONE.LOG\n");
  EXPECT_FALSE(std::filesystem::exists(board.dir.path() / "NEW.BBS"));
}

TEST(VlstatsProgram, AFailureNamesItsFileAndLeavesTheOldBulletin) {
  StatsBoard board;
  board.log(kHostileLog);
  testing::write_file(board.dir / "TOP.BBS", "an older bulletin");
  fs::remove(board.dir.path() / "WORK/vestrel.dat");
  testing::RunResult result = run_vlstats({"#2", "--text", "TOP.BBS"}, board.dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vlstats: File not found (error 53), file WORK\\vestrel.dat\n");
  EXPECT_EQ(board.file("TOP.BBS"), "an older bulletin");

  testing::RunResult no_node = run_vlstats({"#3"}, board.dir.path());
  EXPECT_EQ(no_node.status, 1);
  EXPECT_EQ(no_node.err, "vlstats: File not found (error 53), file vlcfg.003\n");
}

}  // namespace
}  // namespace vestrel
