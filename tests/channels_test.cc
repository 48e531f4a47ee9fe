// Channels over real files: numbers and modes, DOS paths, the end of the
// data at Ctrl-Z, appending, the write buffer and safe replacement, locks.
#include "common/channels.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using namespace std::string_literals;
using testing::failure_of;
using testing::list_dir;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Each test gets its own temporary directory and a Channels over the real file system, so files
// and open channels never carry over between tests; path puts a name under that directory as a
// string, which lets tests pass DOS-style names with backslashes through unchanged.
class ChannelsTest : public ::testing::Test {
 protected:
  std::string path(std::string_view name) const { return dir / name; }
  // Writes the text through a channel and closes it.
  void write_through(std::string_view name, OpenMode mode, std::string_view text) {
    // Always uses channel 1, so a test that already holds channel 1 open would get failure 55
    // here; the close is what puts a replaced file in place, since other tests show the old file
    // stays whole until then.
    channels.open(path(name), mode, 1);
    channels.write_text(1, text);
    channels.close(1);
  }

  TempDir dir;
  Channels channels{system_file_system()};
};

// lowest_free returns a Real, the smallest number from 1 not open: with 1, 2 and 4 open the gap at
// 3 is found, and closing 1 makes 1 the answer again.
TEST_F(ChannelsTest, LowestFreeNumber) {
  write_file(path("a"), "x");
  EXPECT_EQ(channels.lowest_free(), 1.0f);
  channels.open(path("a"), OpenMode::kReading, 1);
  channels.open(path("a"), OpenMode::kReading, 2);
  channels.open(path("a"), OpenMode::kReading, 4);
  EXPECT_EQ(channels.lowest_free(), 3.0f);
  channels.close(1);
  EXPECT_EQ(channels.lowest_free(), 1.0f);
  channels.close_all();
  EXPECT_EQ(channels.lowest_free(), 1.0f);
}

TEST_F(ChannelsTest, AllChannelsInUseIsFailure67) {
  write_file(path("a"), "x");
  // Each open takes the lowest free number, so the loop fills 1 to 255 in order; with none left,
  // lowest_free itself fails with 67 rather than returning a number.
  for (int i = 1; i <= 255; ++i) channels.open(path("a"), OpenMode::kReading, channels.lowest_free());
  EXPECT_FAILURE(67, channels.lowest_free());
  channels.close(255);
  EXPECT_EQ(channels.lowest_free(), 255.0f);
}

// Only 1 to 255 after rounding are channel numbers; a number in that range that is not open, such
// as 3, fails with the same 52, as does NaN, which has no nearest whole number.
TEST_F(ChannelsTest, BadChannelNumbersAre52) {
  write_file(path("a"), "x");
  EXPECT_FAILURE(52, channels.open(path("a"), OpenMode::kReading, 0));
  EXPECT_FAILURE(52, channels.open(path("a"), OpenMode::kReading, 256));
  EXPECT_FAILURE(52, channels.read_text_field(3));
  EXPECT_FAILURE(52, channels.write_line(3, "x"));
  EXPECT_FAILURE(52, channels.at_end(3));
  EXPECT_FAILURE(52, channels.close(3));
  EXPECT_FAILURE(52, channels.at_end(0));
  EXPECT_FAILURE(52, channels.write_line(256, "x"));
  EXPECT_FAILURE(52, channels.open(path("a"), OpenMode::kReading, 40000));
  EXPECT_FAILURE(52, channels.open(path("a"), OpenMode::kReading, -1));
  // 255.5 rounds half to even, to 256, which is out of range.
  EXPECT_FAILURE(52, channels.close(255.5f));
  EXPECT_FAILURE(52, channels.close(std::numeric_limits<Real>::quiet_NaN()));
}

// Rounding is to the nearest, ties to even: 1.4 gives 1, 0.4 gives 0 (failure 52), 254.6 gives
// 255, and 2.5 gives 2, so channel 3 stays unopened.
TEST_F(ChannelsTest, RealChannelNumbersRoundToTheNearest) {
  write_file(path("a"), "x\r\n");
  channels.open(path("a"), OpenMode::kReading, 1.4f);
  EXPECT_EQ(channels.read_whole_line(1), "x");
  EXPECT_FAILURE(52, channels.at_end(0.4f));
  channels.open(path("a"), OpenMode::kReading, 254.6f);
  EXPECT_FALSE(channels.at_end(255));
  channels.open(path("a"), OpenMode::kReading, 2.5f);  // a half goes to the even number
  EXPECT_FALSE(channels.at_end(2));
  EXPECT_FAILURE(52, channels.at_end(3));
}

TEST_F(ChannelsTest, AChannelInUseIsFailure55) {
  write_file(path("a"), "x");
  channels.open(path("a"), OpenMode::kReading, 1);
  // The number is what is in use, so 55 comes even though the new path and mode differ from the
  // open channel's.
  EXPECT_FAILURE(55, channels.open(path("b"), OpenMode::kWriting, 1));
}

// Output to a reading channel, or at_end on a writing or appending one, is 54; any read from an
// output channel is 62; the failure carries the path of the channel's file.
TEST_F(ChannelsTest, WrongModes) {
  write_file(path("r"), "x\r\n");
  channels.open(path("r"), OpenMode::kReading, 1);
  channels.open(path("w"), OpenMode::kWriting, 2);
  channels.open(path("p"), OpenMode::kAppending, 3);
  EXPECT_FAILURE(54, channels.write_line(1, "x"));
  EXPECT_FAILURE(54, channels.write_text(1, "x"));
  EXPECT_FAILURE(54, channels.write_number_line(1, Integer{5}));
  EXPECT_FAILURE(54, channels.at_end(2));
  EXPECT_FAILURE(54, channels.at_end(3));
  EXPECT_FAILURE(62, channels.read_text_field(2));
  EXPECT_FAILURE(62, channels.read_number_field(2));
  EXPECT_FAILURE(62, channels.read_three_char_field(3));
  EXPECT_FAILURE(62, channels.read_whole_line(3));
  auto failure = failure_of([&] { channels.write_line(1, "x"); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->file(), path("r"));
}

// One file may be open for output on only one channel, however its path is spelled: case and "/./"
// still name out.txt and fail with 55.
TEST_F(ChannelsTest, WritingTwiceIsFailure55) {
  channels.open(path("out.txt"), OpenMode::kWriting, 1);
  EXPECT_FAILURE(55, channels.open(path("out.txt"), OpenMode::kWriting, 2));
  EXPECT_FAILURE(55, channels.open(path("out.txt"), OpenMode::kAppending, 2));
  // The same file by another spelling of its path.
  EXPECT_FAILURE(55, channels.open(path("OUT.TXT"), OpenMode::kWriting, 2));
  EXPECT_FAILURE(55, channels.open(dir.path().string() + "/./out.txt", OpenMode::kWriting, 2));
  // Reading it is not writing it.
  write_file(path("out.txt"), "old\r\n");
  channels.open(path("out.txt"), OpenMode::kReading, 2);
  // After close_all only out.txt is in the directory, so the writing channel leaves no other file
  // behind.
  channels.close_all();
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.txt"});
}

// The case-insensitive match also applies against a file already on disk, and the failure names
// the path as the second open spelled it.
TEST_F(ChannelsTest, WritingTwiceAnExistingFileByCaseIsFailure55) {
  write_file(path("door.sys"), "x");
  channels.open(path("door.sys"), OpenMode::kAppending, 1);
  auto failure = failure_of([&] { channels.open(path("DOOR.SYS"), OpenMode::kWriting, 2); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 55);
  EXPECT_EQ(failure->file(), path("DOOR.SYS"));
}

// A failed open takes no channel, so lowest_free still gives 1.
TEST_F(ChannelsTest, MissingFileIs53WithItsName) {
  auto failure = failure_of([&] { channels.open(path("missing.txt"), OpenMode::kReading, 1); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 53);
  EXPECT_EQ(failure->message(), "File not found");
  EXPECT_EQ(failure->file(), path("missing.txt"));
  EXPECT_EQ(channels.lowest_free(), 1.0f);  // the channel stays free
}

// A missing directory in the path is 76, not 53, in every mode; a plain file used as a directory
// is 76 too, and nothing is created beside it.
TEST_F(ChannelsTest, MissingDirectoryIs76) {
  for (OpenMode mode : {OpenMode::kReading, OpenMode::kWriting, OpenMode::kAppending}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto failure = failure_of([&] { channels.open(path("nodir\\x.txt"), mode, 1); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), 76);
    EXPECT_EQ(failure->file(), path("nodir\\x.txt"));
  }
  write_file(path("plain"), "x");
  EXPECT_FAILURE(76, channels.open(path("plain\\x.txt"), OpenMode::kReading, 1));
  EXPECT_TRUE(list_dir(dir.path()) == std::vector<std::string>{"plain"});
}

TEST_F(ChannelsTest, ADirectoryIsNoFile) {
  std::filesystem::create_directory(dir.path() / "sub");
  EXPECT_FAILURE(75, channels.open(path("sub"), OpenMode::kReading, 1));
  EXPECT_FAILURE(75, channels.open(path("sub"), OpenMode::kWriting, 1));
}

// The temporary directory's own slashes are turned into backslashes so the whole path is
// DOS-style; the second open mixes slashes and doubles a backslash and still reaches the same
// file.
TEST_F(ChannelsTest, BackslashPaths) {
  std::filesystem::create_directories(dir.path() / "bbs" / "work");
  std::string dos = dir.path().string();
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  channels.open(dos + "\\bbs\\work\\vestrel.dat", OpenMode::kWriting, 1);
  channels.write_line(1, "Chess");
  channels.close(1);
  EXPECT_EQ(read_file(dir.path() / "bbs" / "work" / "vestrel.dat"), "Chess\r\n");
  channels.open(dos + "\\bbs/work\\\\vestrel.dat", OpenMode::kReading, 1);
  EXPECT_EQ(channels.read_text_field(1), "Chess");
}

// Each path component is matched without regard to case, so WORK\DOOR.SYS finds Work/door.sys.
TEST_F(ChannelsTest, NamesMatchWithoutRegardToCase) {
  std::filesystem::create_directory(dir.path() / "Work");
  write_file(dir.path() / "Work" / "door.sys", "old\r\n");
  channels.open(path("WORK\\DOOR.SYS"), OpenMode::kReading, 1);
  EXPECT_EQ(channels.read_whole_line(1), "old");
  channels.close(1);
  // A rewritten file keeps the name it has on disk.
  channels.open(path("work\\DOOR.SYS"), OpenMode::kWriting, 1);
  channels.write_line(1, "new");
  channels.close(1);
  EXPECT_EQ(list_dir(dir.path() / "Work"), std::vector<std::string>{"door.sys"});
  EXPECT_EQ(read_file(dir.path() / "Work" / "door.sys"), "new\r\n");
  // So does an appended one.
  channels.open(path("WORK\\Door.Sys"), OpenMode::kAppending, 1);
  channels.write_line(1, "more");
  channels.close(1);
  EXPECT_EQ(list_dir(dir.path() / "Work"), std::vector<std::string>{"door.sys"});
  EXPECT_EQ(read_file(dir.path() / "Work" / "door.sys"), "new\r\nmore\r\n");
}

// When both spellings exist on disk, the exact one is opened; the writing opens on channels 3 and
// 4 succeed because the two names are distinct files.
TEST_F(ChannelsTest, ANameSpelledExactlyWinsOverOtherCases) {
  SKIP_ON_WINDOWS("two names that differ only by case are one file there");
  write_file(path("a.txt"), "lower\r\n");
  write_file(path("A.TXT"), "upper\r\n");
  channels.open(path("A.TXT"), OpenMode::kReading, 1);
  EXPECT_EQ(channels.read_whole_line(1), "upper");
  channels.open(path("a.txt"), OpenMode::kReading, 2);
  EXPECT_EQ(channels.read_whole_line(2), "lower");
  // Both may be written at once: they are two files.
  channels.open(path("a.txt"), OpenMode::kWriting, 3);
  channels.open(path("A.TXT"), OpenMode::kWriting, 4);
}

// write_line ends with CR LF and write_text adds nothing, so the two texts and the empty line make
// one line; numbers get a leading space for their sign place (a minus for -32768) and a trailing
// space, and 0.25 loses its leading zero; NUL and Ctrl-Z bytes are written as they are.
TEST_F(ChannelsTest, LineWriting) {
  channels.open(path("out"), OpenMode::kWriting, 1);
  channels.write_line(1, "Chess");
  channels.write_text(1, "a,\"b\"");
  channels.write_text(1, "c");
  channels.write_line(1, "");
  channels.write_number_line(1, Integer{-32768});
  channels.write_number_line(1, Integer{0});
  channels.write_number_line(1, Integer{5});
  channels.write_number_line(1, Integer{32767});
  channels.write_number_line(1, Real{5.5f});
  channels.write_number_line(1, Real{0.25f});
  channels.write_line(1, "\x82\0\x1a"s);
  channels.close(1);
  EXPECT_BYTES_EQ("Chess\r\na,\"b\"c\r\n-32768 \r\n 0 \r\n 5 \r\n 32767 \r\n 5.5 \r\n .25 \r\n\x82\0\x1a\r\n"s,
                  read_file(path("out")));
}

// Opening for writing and closing with nothing written empties an existing file and creates a
// missing one.
TEST_F(ChannelsTest, CloseWithNothingWrittenLeavesTheFileEmpty) {
  write_file(path("old"), "old contents\r\n");
  channels.open(path("old"), OpenMode::kWriting, 1);
  channels.close(1);
  EXPECT_EQ(read_file(path("old")), "");
  channels.open(path("new"), OpenMode::kWriting, 1);
  channels.close(1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "new"));
  EXPECT_EQ(read_file(path("new")), "");
}

// A last field without a line end is still read; at_end looks ahead without consuming; once the
// data is used up, every kind of read fails with 62 naming the file.
TEST_F(ChannelsTest, DataAtTheEndWithoutLineEnd) {
  write_file(path("in"), "Chess\r\nlast");
  channels.open(path("in"), OpenMode::kReading, 1);
  EXPECT_FALSE(channels.at_end(1));
  EXPECT_EQ(channels.read_text_field(1), "Chess");
  EXPECT_FALSE(channels.at_end(1));
  EXPECT_FALSE(channels.at_end(1));  // the test consumes nothing
  EXPECT_EQ(channels.read_text_field(1), "last");
  EXPECT_TRUE(channels.at_end(1));
  auto failure = failure_of([&] { channels.read_text_field(1); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 62);
  EXPECT_EQ(failure->file(), path("in"));
  EXPECT_FAILURE(62, channels.read_whole_line(1));
  EXPECT_FAILURE(62, channels.read_number_field(1));
}

TEST_F(ChannelsTest, AnEmptyFileIsAtItsEnd) {
  write_file(path("empty"), "");
  channels.open(path("empty"), OpenMode::kReading, 1);
  EXPECT_TRUE(channels.at_end(1));
}

// NUL bytes after the last line count as no data, so at_end is true right after "one".
TEST_F(ChannelsTest, NulBytesAtTheEndAreNoData) {
  write_file(path("in"), "one\r\n\0\0"s);
  channels.open(path("in"), OpenMode::kReading, 1);
  EXPECT_EQ(channels.read_whole_line(1), "one");
  EXPECT_TRUE(channels.at_end(1));
  EXPECT_FAILURE(62, channels.read_whole_line(1));
}

// Ctrl-Z at a line start ends the data; "three" after it is never reached.
TEST_F(ChannelsTest, CtrlZEndsTheData) {
  write_file(path("in"),
             "one\r\ntwo\r\n\x1a"
             "three\r\n");
  channels.open(path("in"), OpenMode::kReading, 1);
  EXPECT_EQ(channels.read_whole_line(1), "one");
  EXPECT_EQ(channels.read_whole_line(1), "two");
  EXPECT_TRUE(channels.at_end(1));
  EXPECT_FAILURE(62, channels.read_whole_line(1));
}

TEST_F(ChannelsTest, CtrlZInsideALineEndsTheValue) {
  write_file(path("in"),
             "ab\x1a"
             "cd\r\n");
  channels.open(path("in"), OpenMode::kReading, 1);
  EXPECT_EQ(channels.read_text_field(1), "ab");
  EXPECT_TRUE(channels.at_end(1));
}

TEST_F(ChannelsTest, CtrlZFarIntoTheFile) {
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += std::to_string(i) + "\r\n";
  write_file(path("in"), lines + "\x1a" + lines);
  channels.open(path("in"), OpenMode::kReading, 1);
  int count = 0;
  while (!channels.at_end(1)) {
    EXPECT_EQ(channels.read_number_field(1), count);
    ++count;
  }
  EXPECT_EQ(count, 1000);
}

// Text fields split at commas and drop surrounding spaces; the three-character field takes "NAR"
// and the "X" left on its line is skipped; quotes keep a comma and CR LF inside the field;
// read_whole_line keeps a lone LF, as only CR LF ends the line.
TEST_F(ChannelsTest, FieldsAcrossLines) {
  write_file(path("in"), "Door, The\r\n 5 \r\n NARX\r\n\"a,\r\nb\"\r\nx\ny\r\n");
  channels.open(path("in"), OpenMode::kReading, 1);
  EXPECT_EQ(channels.read_text_field(1), "Door");
  EXPECT_EQ(channels.read_text_field(1), "The");
  EXPECT_EQ(channels.read_number_field(1), 5);
  EXPECT_EQ(channels.read_three_char_field(1), "NAR");
  EXPECT_EQ(channels.read_text_field(1), "a,\r\nb");
  EXPECT_EQ(channels.read_whole_line(1), "x\ny");
  EXPECT_TRUE(channels.at_end(1));
}

struct AppendRow {
  const char* name;
  std::string old_bytes;
  std::string new_bytes;  // after appending "X"
};

// Appending writes over the first Ctrl-Z in the last 128 bytes: in "abc", Ctrl-Z and 127 'y' the
// Ctrl-Z at offset 3 starts the last 128, so X replaces it and all after it; one more 'y' puts it
// 129 from the end, and X goes at the end.
TEST_F(ChannelsTest, AppendAtTheEndOrOverALateCtrlZ) {
  const std::string pad(100, 'y');
  const std::string block(127, 'y');
  const std::vector<AppendRow> rows = {
      {"no Ctrl-Z", "abc\r\n", "abc\r\nX"},
      {"a Ctrl-Z last", "abc\r\n\x1a", "abc\r\nX"},
      {"a Ctrl-Z with bytes after it", "abc\x1a" + pad, "abcX"},
      {"the first of two Ctrl-Z",
       "abc\x1a"
       "d\x1a"
       "e",
       "abcX"},
      {"a Ctrl-Z exactly 128 bytes from the end", "abc\x1a" + block, "abcX"},
      {"a Ctrl-Z 129 bytes from the end", "abc\x1a" + block + "y", "abc\x1a" + block + "yX"},
      {"an early Ctrl-Z is kept", "a\x1a" + std::string(200, 'y'), "a\x1a" + std::string(200, 'y') + "X"},
      {"an early and a late Ctrl-Z",
       "a\x1a" + std::string(200, 'y') +
           "\x1a"
           "z",
       "a\x1a" + std::string(200, 'y') + "X"},
      {"an empty file", "", "X"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // One file is reused for every row, so its bytes are reset first.
    write_file(path("log"), row.old_bytes);
    write_through("log", OpenMode::kAppending, "X");
    EXPECT_BYTES_EQ(row.new_bytes, read_file(path("log")));
  }
}

// A missing file is created, and later appends add to it.
TEST_F(ChannelsTest, AppendCreatesAMissingFile) {
  write_through("log", OpenMode::kAppending, "first\r\n");
  write_through("log", OpenMode::kAppending, "second\r\n");
  EXPECT_EQ(read_file(path("log")), "first\r\nsecond\r\n");
  channels.open(path("empty"), OpenMode::kAppending, 1);
  channels.close(1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "empty"));
}

// With nothing written, even a trailing Ctrl-Z stays, so the cut at a Ctrl-Z happens only when
// bytes are written.
TEST_F(ChannelsTest, AppendWithNothingWrittenChangesNothing) {
  write_file(path("log"), "abc\x1a");
  channels.open(path("log"), OpenMode::kAppending, 1);
  channels.close(1);
  EXPECT_EQ(read_file(path("log")), "abc\x1a");
}

// 511 bytes stay buffered; "bc" makes 513, so the first 512 (ending in b) reach the file and the c
// waits for the close.
TEST_F(ChannelsTest, AppendBufferReachesTheFileAt512Bytes) {
  write_file(path("log"), "start\r\n");
  channels.open(path("log"), OpenMode::kAppending, 1);
  channels.write_text(1, std::string(511, 'a'));
  EXPECT_EQ(read_file(path("log")), "start\r\n");
  channels.write_text(1, "bc");
  EXPECT_EQ(read_file(path("log")), "start\r\n" + std::string(511, 'a') + "b");
  channels.close(1);
  EXPECT_EQ(read_file(path("log")), "start\r\n" + std::string(511, 'a') + "bc");
}

// An old file being replaced through a channel, over a disk that counts the
// bytes reaching it and fills up at disk_space.
struct ReplacementOnAFaultyDisk {
  // disk_space is set before the open so every write through this channel meets the limit; the
  // default SIZE_MAX sets no practical limit.
  ReplacementOnAFaultyDisk(std::string_view name, std::string_view old_bytes, int number,
                           std::size_t disk_space = SIZE_MAX)
      : path(dir / name) {
    files.disk_space = disk_space;
    write_file(path, old_bytes);
    channels.open(path, OpenMode::kWriting, number);
  }

  // Members initialise in declaration order: dir exists before path is built from it, and channels
  // is built after files, which it writes through.
  TempDir dir;
  testing::FaultyFileSystem files{system_file_system()};
  Channels channels{files};
  std::string path;
};

// 511 bytes write nothing; one more makes a 512 block; 600 more make 1112 buffered, of which two
// blocks (1024) are written and 88 wait; the close writes those 88, for 1112 in all.
TEST(ChannelsBuffer, WritesReachTheDiskIn512ByteBlocks) {
  ReplacementOnAFaultyDisk menu("menu", "old menu\r\n", 1);
  auto& [dir, files, channels, path] = menu;
  channels.write_text(1, std::string(511, 'a'));
  EXPECT_EQ(files.written, 0u);
  channels.write_text(1, "b");
  EXPECT_EQ(files.written, 512u);
  channels.write_text(1, std::string(600, 'c'));
  EXPECT_EQ(files.written, 1024u);
  // The old file stays whole until the close.
  EXPECT_EQ(read_file(dir / "menu"), "old menu\r\n");
  channels.close(1);
  EXPECT_EQ(files.written, 1112u);
  EXPECT_EQ(read_file(dir / "menu"), std::string(511, 'a') + "b" + std::string(600, 'c'));
  // The bytes went to another file until the close, yet afterwards only menu is left.
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"menu"});
}

// However a writer cuts its bytes into pieces, they reach the disk in the
// same whole blocks; one piece may fill several.
TEST(ChannelsBuffer, PiecesOfAnySizeReachTheDiskInWholeBlocks) {
  struct Row {
    const char* name;
    std::vector<std::size_t> pieces;
    std::vector<std::size_t> written_after;  // bytes on the disk after each piece
  };
  // 1100 bytes give two blocks and leave 76; 100 then 1500 make 1600, three blocks (1536) with 64
  // left; an empty piece writes nothing.
  const std::vector<Row> rows = {
      {"one piece of three blocks exactly", {1536}, {1536}},
      {"one piece over two blocks and a bit", {1100}, {1024}},
      {"a piece that ends a block exactly", {300, 212}, {0, 512}},
      {"a piece that fills a started block and two more", {100, 1500}, {0, 1536}},
      {"an empty piece on a full block's heels", {512, 0, 1}, {512, 512, 512}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh directory and file system per row, so written starts at 0 each time.
    TempDir dir;
    testing::FaultyFileSystem files(system_file_system());
    Channels channels(files);
    channels.open(dir / "menu", OpenMode::kWriting, 1);
    std::string all;
    for (std::size_t i = 0; i < row.pieces.size(); ++i) {
      std::string piece(row.pieces[i], static_cast<char>('a' + i));
      channels.write_text(1, piece);
      all += piece;
      EXPECT_EQ(files.written, row.written_after[i]) << "after piece " << i;
    }
    channels.close(1);
    EXPECT_EQ(files.written, all.size());
    EXPECT_EQ(read_file(dir / "menu"), all);
  }
}

// A writer looked up once writes as write_text does: the same blocks at the
// same moments, and a failure that names the file.
TEST(ChannelsBuffer, AWriterWritesAsWriteTextDoes) {
  ReplacementOnAFaultyDisk menu("menu", "old menu\r\n", 2, 1100);
  auto& [dir, files, channels, path] = menu;
  // The writer and write_text share one buffer: 300 + 212 fill a block; "c" and 510 'd' make 511,
  // and "e" completes the second block at 1024.
  Channels::Writer writer = channels.writer(2);
  writer.write(std::string(300, 'a'));
  EXPECT_EQ(files.written, 0u);
  writer.write(std::string(212, 'b'));
  EXPECT_EQ(files.written, 512u);
  channels.write_text(2, "c");
  writer.write(std::string(510, 'd'));
  EXPECT_EQ(files.written, 512u);
  writer.write("e");
  EXPECT_EQ(files.written, 1024u);
  // 600 more bytes complete a third block, taking the disk to 1536, past its 1100, so the write
  // fails with 61 naming the file.
  auto failure = failure_of([&] { writer.write(std::string(600, 'f')); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 61);
  EXPECT_EQ(failure->file(), dir / "menu");
  channels.abandon_all();
  EXPECT_EQ(read_file(dir / "menu"), "old menu\r\n");
}

// Getting a writer checks the channel at once: a reading channel is 54 with its file, an unopened
// number 52.
TEST(ChannelsBuffer, AWriterIsForAChannelOpenForWriting) {
  TempDir dir;
  Channels channels(system_file_system());
  write_file(dir / "list", "x\r\n");
  channels.open(dir / "list", OpenMode::kReading, 1);
  auto failure = failure_of([&] { channels.writer(1); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 54);
  EXPECT_EQ(failure->file(), dir / "list");
  failure = failure_of([&] { channels.writer(2); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 52);
}

// The replacement keeps the old file's 0640 bits, and the name matched by case keeps its spelling
// on disk.
TEST_F(ChannelsTest, ReplacementKeepsPermissionBits) {
  SKIP_ON_WINDOWS("POSIX permission bits");
  write_file(path("door.sys"), "old\r\n");
  chmod(path("door.sys").c_str(), 0640);
  write_through("DOOR.SYS", OpenMode::kWriting, "new\r\n");
  struct stat st {};
  ASSERT_EQ(stat(path("door.sys").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(path("door.sys")), "new\r\n");
}

// The link and its target are one file, so writing both at once is 55; replacing through the link
// writes the target and leaves the link a link.
TEST_F(ChannelsTest, ReplacementOfALinkReplacesTheFileItNames) {
  SKIP_ON_WINDOWS("symbolic links");
  std::filesystem::create_directory(dir.path() / "real");
  write_file(dir.path() / "real" / "door.sys", "old\r\n");
  std::filesystem::create_symlink(dir.path() / "real" / "door.sys", dir.path() / "door.sys");
  channels.open(path("real\\door.sys"), OpenMode::kWriting, 1);
  EXPECT_FAILURE(55, channels.open(path("door.sys"), OpenMode::kWriting, 2));
  channels.close(1);
  write_through("door.sys", OpenMode::kWriting, "new\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "door.sys"));
  EXPECT_EQ(read_file(dir.path() / "real" / "door.sys"), "new\r\n");
}

// abandon_all discards buffered and written bytes alike, leaves no other file, and frees the
// channel.
TEST_F(ChannelsTest, AbandonLeavesTheOldFileWhole) {
  write_file(path("vestrel.dat"), "old\r\n");
  channels.open(path("vestrel.dat"), OpenMode::kWriting, 1);
  channels.write_text(1, std::string(2000, 'x'));
  channels.abandon_all();
  EXPECT_EQ(read_file(path("vestrel.dat")), "old\r\n");
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"vestrel.dat"});
  EXPECT_EQ(channels.lowest_free(), 1.0f);
}

// Destroying a Channels with a channel open for writing abandons it as abandon_all does.
TEST_F(ChannelsTest, DestroyingTheChannelsAbandonsWhatIsOpen) {
  write_file(path("vestrel.dat"), "old\r\n");
  {
    Channels other(system_file_system());
    other.open(path("vestrel.dat"), OpenMode::kWriting, 1);
    other.write_text(1, std::string(2000, 'x'));
  }
  EXPECT_EQ(read_file(path("vestrel.dat")), "old\r\n");
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"vestrel.dat"});
}

// With 100 bytes of disk, the 511 buffered bytes plus "more" and CR LF pass 512, and the first
// block's write fails with 61 "Disk full".
TEST(ChannelsDiskFull, AFailingWriteLeavesTheOldFileWhole) {
  ReplacementOnAFaultyDisk list("vestrel.dat", "old\r\n", 1, 100);
  auto& [dir, files, channels, path] = list;
  channels.write_text(1, std::string(511, 'x'));
  auto failure = failure_of([&channels = channels] { channels.write_line(1, "more"); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 61);
  EXPECT_EQ(failure->message(), "Disk full");
  EXPECT_EQ(failure->file(), dir / "vestrel.dat");
  EXPECT_EQ(read_file(dir / "vestrel.dat"), "old\r\n");
  channels.abandon_all();
  EXPECT_EQ(read_file(dir / "vestrel.dat"), "old\r\n");
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"vestrel.dat"});
}

// The 30-byte line stays buffered until the close, whose write fails; the channel is freed even
// though the close failed.
TEST(ChannelsDiskFull, AFailingCloseLeavesTheOldFileWhole) {
  ReplacementOnAFaultyDisk menu("menu.ans", "old\r\n", 1, 10);
  auto& [dir, files, channels, path] = menu;
  channels.write_line(1, "a line longer than ten bytes");
  auto failure = failure_of([&channels = channels] { channels.close(1); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 61);
  EXPECT_EQ(failure->file(), dir / "menu.ans");
  EXPECT_EQ(read_file(dir / "menu.ans"), "old\r\n");
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"menu.ans"});
  EXPECT_EQ(channels.lowest_free(), 1.0f);
}

// Only a leftover of an ended process for the file being replaced goes; this process's own
// leftover and one for another file remain.
TEST_F(ChannelsTest, StaleTemporaryFilesAreRemovedByTheNextReplacement) {
  write_file(path("vestrel.dat"), "old\r\n");
  std::string stale = testing::temporary_file_name("vestrel.dat", testing::ended_process_id(), "AbC123");
  std::string live = testing::temporary_file_name("vestrel.dat", testing::this_process_id(), "XyZ789");
  std::string other = testing::temporary_file_name("menu.rip", testing::ended_process_id(), "AbC123");
  write_file(path(stale), "half");
  write_file(path(live), "half");
  write_file(path(other), "half");
  write_through("vestrel.dat", OpenMode::kWriting, "new\r\n");
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{other, live, "vestrel.dat"}));
  EXPECT_EQ(read_file(path("vestrel.dat")), "new\r\n");
}

// Opening for reading also clears an ended process's leftover, matched to DOOR.SYS without regard
// to case.
TEST_F(ChannelsTest, StaleTemporaryFilesAreRemovedByTheNextRead) {
  write_file(path("DOOR.SYS"), "COM1:\r\n");
  std::string stale = testing::temporary_file_name("DOOR.SYS", testing::ended_process_id(), "AbC123");
  write_file(path(stale), "half");
  channels.open(path("door.sys"), OpenMode::kReading, 1);
  EXPECT_EQ(channels.read_whole_line(1), "COM1:");
  channels.close(1);
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"DOOR.SYS"});
}

// A directory is searched once; what a dead process left for another file
// of it is remembered and cleared when that file is replaced.
TEST_F(ChannelsTest, StaleTemporaryFilesOfEachFileOfADirectoryAreRemoved) {
  // The read searches the directory once: door_sys's leftover goes at once, menu's stays until
  // MENU.RIP is replaced; the name with the longer tag is never taken for a leftover.
  write_file(path("DOOR.SYS"), "COM1:\r\n");
  write_file(path("menu.rip"), "old\r\n");
  std::string door_sys = testing::temporary_file_name("DOOR.SYS", testing::ended_process_id(), "AbC123");
  std::string menu = testing::temporary_file_name("menu.rip", testing::ended_process_id(), "dEf456");
  std::string live = testing::temporary_file_name("menu.rip", testing::this_process_id(), "XyZ789");
  std::string lookalike = testing::temporary_file_name("menu.rip", testing::ended_process_id(), "toolong7");
  for (const std::string& name : {door_sys, menu, live, lookalike}) write_file(path(name), "half");
  channels.open(path("door.sys"), OpenMode::kReading, 1);
  channels.close(1);
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(list_dir(dir.path()), sorted({menu, live, lookalike, "DOOR.SYS", "menu.rip"}));
  write_through("MENU.RIP", OpenMode::kWriting, "new\r\n");
  EXPECT_EQ(list_dir(dir.path()), sorted({live, lookalike, "DOOR.SYS", "menu.rip"}));
  EXPECT_EQ(read_file(path("menu.rip")), "new\r\n");
}

// holder_ is optional so a test can start and end the other holder at chosen moments; release
// resets it.
class LockTest : public ::testing::Test {
 protected:
  // Another process that holds the lock until the test lets it go.
  void hold_lock_elsewhere() { holder_.emplace(dir / "vestrel.dat", "vestrel.lck"); }
  void release() { holder_.reset(); }

  TempDir dir;
  std::optional<testing::LockHeldElsewhere> holder_;
};

TEST_F(LockTest, LockHeldElsewhereIsFailure70AfterTheTimeout) {
  hold_lock_elsewhere();
  auto start = std::chrono::steady_clock::now();
  // Asked with VESTREL.DAT, the lock is still the vestrel.lck beside it.
  auto failure = failure_of(
      [&] { system_file_system().lock_beside(dir / "VESTREL.DAT", "vestrel.lck", std::chrono::milliseconds(300)); });
  auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 70);
  EXPECT_EQ(failure->message(), "Permission denied");
  // The failure names the lock file, not the data file.
  EXPECT_EQ(failure->file(), dir / "vestrel.lck");
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::seconds(5));
  release();
  auto lock = system_file_system().lock_beside(dir / "vestrel.dat", "vestrel.lck", std::chrono::milliseconds(300));
  EXPECT_NE(lock, nullptr);
}

// The wait ends when the holder lets go, not at the timeout.
TEST_F(LockTest, AWaitForTheLockEndsWhenTheHolderLetsGo) {
  hold_lock_elsewhere();
  // The holder lets go after 300 ms, well inside the 30 s timeout, so a wait of at least 250 ms
  // but far under 30 s shows the lock was taken on release.
  std::thread lets_go([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    release();
  });
  auto start = std::chrono::steady_clock::now();
  auto lock = system_file_system().lock_beside(dir / "vestrel.dat", "vestrel.lck", std::chrono::seconds(30));
  auto waited = std::chrono::steady_clock::now() - start;
  // Joined before the checks so the thread has finished with holder_.
  lets_go.join();
  EXPECT_NE(lock, nullptr);
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::seconds(20));
}

// The lock ends when the returned object goes out of scope; the lock file stays on disk, and a
// later lock named VESTREL.LCK uses it rather than making another.
TEST_F(LockTest, LockIsHadOnceTheHolderLetsGo) {
  {
    auto lock = system_file_system().lock_beside(dir / "vestrel.dat", "vestrel.lck", std::chrono::seconds(1));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "vestrel.lck"));
  }
  auto again = system_file_system().lock_beside(dir / "vestrel.dat", "VESTREL.LCK", std::chrono::seconds(1));
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"vestrel.lck"});
}

// A missing directory is 76 for a lock too.
TEST_F(LockTest, LockInAMissingDirectoryIs76) {
  EXPECT_FAILURE(
      76, system_file_system().lock_beside(dir / "nodir/vestrel.dat", "vestrel.lck", std::chrono::milliseconds(100)));
}

}  // namespace
}  // namespace vestrel
