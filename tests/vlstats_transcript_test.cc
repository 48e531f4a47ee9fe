// vlstats run as a program on a board: what it writes, in every form, from
// a log or from the door list alone, and what it says when it cannot.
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

  std::string text = board.file("TOP.BBS");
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
  testing::PlayedScreen screen = testing::play_ansi(board.file("TOP.ANS"));
  EXPECT_EQ(screen.problems, std::vector<std::string>{});
  std::string drawn;
  for (const testing::ScreenPage& page : screen.pages) {
    for (std::size_t r = 0; r < page.rows.size(); ++r) drawn += page.text(r) + "\n";
  }
  std::string shown_trimmed;
  for (std::size_t start = 0; start < shown.size();) {
    std::size_t end = shown.find('\n', start);
    std::string line = shown.substr(start, end - start);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) shown_trimmed += line + "\n";
    start = end + 1;
  }
  EXPECT_BYTES_EQ(shown_trimmed, drawn);

  std::string html = board.file("top.html");
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("<i>"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;Chess&lt;/b&gt; ?0F?"), std::string::npos);
  EXPECT_NE(html.find("Ann &amp; Co"), std::string::npos);

  EXPECT_TRUE(board.file("top.png").starts_with("\x89PNG\r\n\x1a\n"));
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
