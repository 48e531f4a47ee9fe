// The drop file read: its kind by its name, the file a node reads of the
// two kinds, its lines and line ends, the graphics mode as a word.
#include "common/drop_file.h"

#include <chrono>
#include <filesystem>

#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::TempDir;

TEST(DropFileKind, Door32SysOnlyByItsFullName) {
  struct Row {
    const char* path;
    DropFileKind kind;
  };
  const Row rows[] = {
      {"C:\\NODE1\\DOOR32.SYS", DropFileKind::kDoor32Sys},
      {"/srv/bbs/node1/door32.sys", DropFileKind::kDoor32Sys},
      {"Door32.Sys", DropFileKind::kDoor32Sys},
      {"C:DOOR32.SYS", DropFileKind::kDoor32Sys},
      {"C:\\DOOR32.SYS\\DOOR.SYS", DropFileKind::kDoorSys},
      {"C:\\NODE1\\XDOOR32.SYS", DropFileKind::kDoorSys},
      {"DOOR32.SYS.OLD", DropFileKind::kDoorSys},
      {"DOOR32.SY", DropFileKind::kDoorSys},
      {"", DropFileKind::kDoorSys},
  };
  for (const Row& row : rows) EXPECT_EQ(drop_file_kind(row.path), row.kind) << row.path;
}

// The line a kind keeps the graphics in, as a word others can log.
TEST(DropFile, GraphicsModeWord) {
  struct Row {
    DropFileKind kind;
    const char* value;
    const char* word;
  };
  const Row rows[] = {
      {DropFileKind::kDoor32Sys, "0", "ASCII"},  {DropFileKind::kDoor32Sys, "1", "ANSI"},
      {DropFileKind::kDoor32Sys, "2", "AVATAR"}, {DropFileKind::kDoor32Sys, "3", "RIP"},
      {DropFileKind::kDoor32Sys, " 4 ", "MAX"},  {DropFileKind::kDoor32Sys, "5", ""},
      {DropFileKind::kDoor32Sys, "RIP", ""},     {DropFileKind::kDoor32Sys, "", ""},
      {DropFileKind::kDoorSys, "GR", "ANSI"},    {DropFileKind::kDoorSys, "NG", "ASCII"},
      {DropFileKind::kDoorSys, "7E", "ASCII"},   {DropFileKind::kDoorSys, "rip ", "RIP"},
      {DropFileKind::kDoorSys, "3", ""},         {DropFileKind::kDoorSys, "", ""},
  };
  for (const Row& row : rows) {
    DropFile drop;
    drop.kind = row.kind;
    drop.lines.assign(20, "x");
    drop.lines[static_cast<std::size_t>(drop.layout().graphics - 1)] = row.value;
    EXPECT_EQ(drop.graphics_mode(), row.word) << row.value;
  }
}

// The first line's end decides: LF alone, or the CR rule of every other file.
TEST(DropFile, LineEndsAsTheFirstLineHasThem) {
  struct Row {
    const char* name;
    std::string data;
    std::vector<std::string> lines;
    std::string_view line_end;
    bool last_line_ended;
  };
  const Row rows[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, "\r\n", true},
      {"LF", "a\nb\n", {"a", "b"}, "\n", true},
      {"LF, no last end", "a\nb", {"a", "b"}, "\n", false},
      {"LF, a CR in a line is data", "a\nb\r\nc\n", {"a", "b\r", "c"}, "\n", true},
      {"CR LF, an LF in a line is data", "a\r\nb\nc\r\n", {"a", "b\nc"}, "\r\n", true},
      {"CR alone", "a\rb\r", {"a", "b"}, "\r\n", true},
      {"NUL bytes are no data", std::string("a\0\nb\n\0\0", 7), {"a", "b"}, "\n", true},
      {"one line, no end", "a", {"a"}, "\r\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DropFile drop = parse_drop_file(DropFileKind::kDoorSys, row.data);
    EXPECT_EQ(drop.lines, row.lines);
    EXPECT_EQ(drop.line_end, row.line_end);
    EXPECT_EQ(drop.last_line_ended, row.last_line_ended);
  }
}

TEST(DropFileChoice, NamedFileUnlessTheOtherKindIsAloneOrNewer) {
  TempDir dir;
  FileSystem& files = system_file_system();
  EXPECT_EQ(drop_file_to_read(files, dir / "DOOR.SYS"), dir / "DOOR.SYS") << "neither there";
  testing::write_file(dir / "door32.sys", "");
  EXPECT_EQ(drop_file_to_read(files, dir / "DOOR.SYS"), dir / "DOOR32.SYS");
  EXPECT_EQ(drop_file_to_read(files, dir / "door.sys"), dir / "door32.sys");
  EXPECT_EQ(drop_file_to_read(files, dir / "DOOR32.SYS"), dir / "DOOR32.SYS");
  // Times of whole seconds, which every system keeps as they are set.
  const auto base = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(dir / "door32.sys"));
  std::filesystem::last_write_time(dir / "door32.sys", base);
  testing::write_file(dir / "DOOR.SYS", "");
  std::filesystem::last_write_time(dir / "DOOR.SYS", base + kDropFileTimeMargin + std::chrono::seconds(1));
  EXPECT_EQ(drop_file_to_read(files, dir / "DOOR32.SYS"), dir / "DOOR.SYS");
  EXPECT_EQ(drop_file_to_read(files, dir / "DOOR.SYS"), dir / "DOOR.SYS");
  std::filesystem::last_write_time(dir / "DOOR.SYS", base + kDropFileTimeMargin);
  EXPECT_EQ(drop_file_to_read(files, dir / "DOOR32.SYS"), dir / "DOOR32.SYS") << "within the margin";
  // Any other name has no other kind; a missing directory is for opening to report.
  EXPECT_EQ(drop_file_to_read(files, dir / "DOOR1.SYS"), dir / "DOOR1.SYS");
  EXPECT_EQ(drop_file_to_read(files, dir / "GONE\\DOOR.SYS"), dir / "GONE\\DOOR.SYS");
}

}  // namespace
}  // namespace vestrel
