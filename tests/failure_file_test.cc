// vestrel.err: a line for each failure of a run, where the sysop finds it,
// bounded, whole under nodes failing at once, and never a failure itself.
#include "builder/failure_file.h"

#include <filesystem>

#include "tests/test_util.h"
#include "tests/vestrel_board.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::Board;

const ClockReading kNoon{1995, 3, 3, 12, 0, 59, 70};

struct LineCase {
  const char* name;
  const char* tail;
  Failure failure;
  const char* line;
};

TEST(FailureLine, DateNodeTailMessageAndFile) {
  const LineCase cases[] = {
      {"door mode", "*05 #02 /NR", Failure(FailureCode::kFileNotFound, "C:\\NODE2\\DOOR.SYS"),
       "1995-03-03 12:01:00 node 2 tail \"*05 #02 /NR\": File not found (error 53), file C:\\NODE2\\DOOR.SYS"},
      {"Init mode", "", Failure(FailureCode::kPathNotFound, "C:\\WORK\\vestrel.dat"),
       "1995-03-03 12:01:00 node 1 tail \"\": Path not found (error 76), file C:\\WORK\\vestrel.dat"},
      {"trailing blanks dropped, a door named", "#03   ", Failure(FailureCode::kInputPastEnd, "vestrel.dat").at_door(3),
       "1995-03-03 12:01:00 node 3 tail \"#03\": Input past end of file (error 62), file vestrel.dat, door 3"},
      {"no file", "*01", Failure(FailureCode::kOutOfStringSpace),
       "1995-03-03 12:01:00 node 1 tail \"*01\": Out of string space (error 14)"},
      {"a node that is not whole", "#.5", Failure(FailureCode::kFileNotFound, "vlcfg.0.5"),
       "1995-03-03 12:01:00 node .5 tail \"#.5\": File not found (error 53), file vlcfg.0.5"},
      // A tail or a path cannot break the line or send a terminal codes.
      {"control bytes", "*01\n#02\x1b[2J\x7f", Failure(FailureCode::kFileNotFound, "C:\\A\tB\n"),
       "1995-03-03 12:01:00 node 2 tail \"*01?#02?[2J?\": File not found (error 53), file C:\\A?B?"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure_line(kNoon, read_command_args(c.tail), c.failure), c.line);
  }
}

TEST(FailureLine, ALongLineIsCut) {
  std::string tail = "*01 " + std::string(5000, 'X');
  Text line = failure_line(kNoon, read_command_args(tail), Failure(FailureCode::kFileNotFound, "F"));
  EXPECT_EQ(line.size(), kFailureLineLimit);
  EXPECT_TRUE(line.starts_with("1995-03-03 12:01:00 node 1 tail \"*01 XXX"));
}

// Separated as the node file separates the work directory, never two ways.
TEST(FailureFile, PlaceIsTheWorkDirectoryOrTheCurrentOne) {
  EXPECT_EQ(failure_file_path("C:\\DOORS"), "C:\\DOORS\\vestrel.err");
  EXPECT_EQ(failure_file_path("C:\\DOORS\\"), "C:\\DOORS\\vestrel.err");
  EXPECT_EQ(failure_file_path("/srv/bbs/doors"), "/srv/bbs/doors/vestrel.err");
  EXPECT_EQ(failure_file_path("C:/BBS/DOORS"), "C:/BBS/DOORS/vestrel.err");
  EXPECT_EQ(failure_file_path("DOORS"), "DOORS\\vestrel.err");
  EXPECT_EQ(failure_file_path(""), "vestrel.err");
}

// Failing runs of vestrel on a board, and the line each leaves where the
// sysop looks: beside the door list, or beside the node files when the node
// file named no work directory that can take it.
struct RunCase {
  const char* name;
  const char* tail;
  std::function<void(Board&)> setup;
  const char* failure_file;  // relative to the board; nothing for a run that goes through
  std::function<std::string(Board&)> reason;
};

TEST(FailureFile, EachFailedRunLeavesItsLine) {
  const RunCase cases[] = {
      {"node file of three lines", "*05",
       [](Board& b) {
         b.node_file({b.dir / "work", b.dir / "DOOR.SYS", b.dir / "menus/vl.rip"});
       },
       "vestrel.err", [](Board&) { return std::string("Input past end of file (error 62), file vlcfg.001"); }},
      {"missing drop file", "*05 /NR", [](Board& b) { fs::remove(b.dir / "DOOR.SYS"); }, "work/vestrel.err",
       [](Board& b) { return "File not found (error 53), file " + b.dir / "DOOR.SYS"; }},
      {"missing door list", "#01", [](Board& b) { fs::remove(b.dir / "work/vestrel.dat"); }, "work/vestrel.err",
       [](Board& b) { return "File not found (error 53), file " + (b.dir.path() / "work" / "vestrel.dat").string(); }},
      {"missing work directory", "",
       [](Board& b) {
         b.node_file({b.dir / "gone", b.dir / "DOOR.SYS", b.dir / "menus/vl.rip", b.dir / "menus/vl.bbs"});
       },
       // Both builds name the list, as the node file names its directory.
       "vestrel.err",
       [](Board& b) { return "Path not found (error 76), file " + (b.dir.path() / "gone" / "vestrel.dat").string(); }},
      {"menu in a missing directory", "*03",
       [](Board& b) {
         b.node_file({b.dir / "work", b.dir / "DOOR.SYS", b.dir / "menus/vl.rip", b.dir / "gone/vl.bbs"});
       },
       "work/vestrel.err", [](Board& b) { return "Path not found (error 76), file " + b.dir / "gone/vl.bbs"; }},
      {"a run that goes through", "*03", [](Board&) {}, nullptr, nullptr},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    Board board;
    board.write("work/vestrel.dat", testing::door_list_bytes({{"Chess"}, {"Go"}, {"Tetris"}}));
    board.write("DOOR.SYS", "COM1:\r\n2400\r\n8\r\n1\r\nY\r\nY\r\nN\r\nY\r\nY\r\nAnn Caller\r\n");
    c.setup(board);
    testing::VestrelRun run = board.run(c.tail);
    if (!c.failure_file) {
      EXPECT_EQ(run.err, "");
      EXPECT_FALSE(board.exists("vestrel.err"));
      EXPECT_FALSE(board.exists("work/vestrel.err"));
      continue;
    }
    std::string reason = c.reason(board);
    EXPECT_EQ(run.err, "vestrel: " + reason + "\n");
    EXPECT_TRUE(run.screen.ends_with(" error\n"));
    std::string node = std::string(c.tail).find("#07") != std::string::npos ? "7" : "1";
    EXPECT_BYTES_EQ("1995-03-03 10:41:07 node " + node + " tail \"" + c.tail + "\": " + reason + "\r\n",
                    board.read(c.failure_file));
    // The next failure adds its line after the first.
    board.clock.reading.minute = 42;
    board.run(c.tail);
    std::string both = board.read(c.failure_file);
    EXPECT_EQ(both.substr(both.size() / 2),
              "1995-03-03 10:42:07 node " + node + " tail \"" + c.tail + "\": " + reason + "\r\n");
  }
}

// Where the node file is not, vestrel was started in a directory that is no
// board's: it gets no vestrel.err, and the error stream says where vestrel looked.
TEST(FailureFile, NoneWhereTheNodeFileIsNot) {
  Board board;
  board.write("work/vestrel.dat", testing::door_list_bytes({{"Chess"}}));
  testing::VestrelRun run = board.run("*01 #07");
  EXPECT_EQ(run.err, "vestrel: File not found (error 53), file vlcfg.007\nvestrel: no node file " +
                         (fs::current_path() / "vlcfg.007").string() +
                         ", so no vestrel.err either: start vestrel in the directory of the node files, or see the "
                         "node (#nn) in the host's command\n");
  EXPECT_FALSE(board.exists("vestrel.err"));
  EXPECT_FALSE(board.exists("work/vestrel.err"));
  EXPECT_FALSE(fs::exists("vestrel.err"));
}

// Thousands of failures of every length: after each, the file holds the
// newest lines that fit within the limit, in order, each whole.
TEST(FailureFile, StaysBoundedOverThousandsOfFailures) {
  testing::TempDir dir{testing::memory_temp_base()};
  const std::string path = dir / "vestrel.err";
  std::string before;
  for (int i = 0; i < 3000; ++i) {
    std::string suffix =
        " failure " + std::to_string(i) + " " + std::string(static_cast<std::size_t>(i * 37 % 500), 'x');
    ASSERT_TRUE(add_failure_line(system_file_system(), path, "2000-01-01 00:00:00" + suffix));
    std::string after = testing::read_file(path);
    ASSERT_EQ(testing::failure_file_fault(before, after, suffix), "") << "failure " << i;
    before = after;
  }
  EXPECT_GT(before.size(), kFailureFileLimit - kFailureLineLimit);
  EXPECT_TRUE(before.ends_with(std::string(2999 * 37 % 500, 'x') + "\r\n"));
  EXPECT_EQ(testing::list_dir(dir.path()), (std::vector<std::string>{"vestrel.err", "vestrel.lck"}));
}

// Thousands of failed runs on one board, with tails of every length: the
// error trap keeps vestrel.err within its limit, the newest lines whole and
// in order, after every run.
TEST(FailureFile, StaysBoundedOverThousandsOfFailedRuns) {
  Board board{testing::memory_temp_base()};
  board.write("work/vestrel.dat", testing::door_list_bytes({{"Chess"}}));
  std::string before;
  for (int i = 0; i < 2000; ++i) {
    std::string tail = "*01 " + std::string(static_cast<std::size_t>(i * 7 % 300), 'X') + " RUN" + std::to_string(i);
    testing::VestrelRun run = board.run(tail);
    ASSERT_TRUE(run.screen.ends_with(" error\n")) << run.screen;
    std::string after = board.read("work/vestrel.err");
    std::string suffix = " node 1 tail \"" + tail + "\": File not found (error 53), file " + board.dir / "DOOR.SYS";
    ASSERT_EQ(testing::failure_file_fault(before, after, suffix), "") << "run " << i;
    before = after;
  }
  EXPECT_GT(before.size(), kFailureFileLimit - kFailureLineLimit);
}

TEST(FailureFile, AFileEditedByHandKeepsItsLastLine) {
  testing::TempDir dir;
  testing::write_file(dir / "vestrel.err", "cleared by the sysop");
  ASSERT_TRUE(add_failure_line(system_file_system(), dir / "vestrel.err", "a line"));
  EXPECT_BYTES_EQ("cleared by the sysop\r\na line\r\n", testing::read_file(dir / "vestrel.err"));
}

// Eight nodes fail at once, again and again, on one work directory: every
// line of every node is there, whole, one a line.
TEST(FailureFile, NodesFailingAtOnceLoseNoLine) {
  constexpr int kNodes = 8;
  constexpr int kRunsEach = 25;
  Board board;
  board.lock_timeout = std::chrono::milliseconds(30'000);
  board.write("work/vestrel.dat", testing::door_list_bytes({{"Chess"}}));
  for (int node = 1; node <= kNodes; ++node) {
    std::string n = std::to_string(node);
    board.node_file(
        {board.dir / "work", board.dir / ("DOOR" + n + ".SYS"), board.dir / "menus/vl.rip", board.dir / "menus/vl.bbs"},
        "vlcfg.00" + n);
  }
  EXPECT_TRUE(testing::all_at_once(kNodes, [&](int i) {
    std::string tail = "*01 #0" + std::to_string(i + 1);
    for (int run = 0; run < kRunsEach; ++run) {
      if (!board.run(tail).screen.ends_with(" error\n")) return false;
    }
    return true;
  }));
  std::string bytes = board.read("work/vestrel.err");
  std::map<std::string, int> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a line without its end";
    ++lines[bytes.substr(at, end - at)];
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kNodes)) << testing::visible(bytes.substr(0, 400));
  for (int node = 1; node <= kNodes; ++node) {
    std::string n = std::to_string(node);
    std::string line = "1995-03-03 10:41:07 node " + n + " tail \"*01 #0" + n + "\": File not found (error 53), file " +
                       board.dir / ("DOOR" + n + ".SYS");
    EXPECT_EQ(lines[line], kRunsEach) << line;
  }
}

}  // namespace
}  // namespace vestrel
