// The file system's operations on both systems: removing a file by its DOS
// path and telling when a file was last written.
#include "common/file_system.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using namespace std::chrono_literals;
using testing::list_dir;
using testing::TempDir;
using testing::write_file;

struct RemoveCase {
  const char* name;
  const char* dos_name;  // beside the board's files
  int failure;           // 0: none
  std::vector<std::string> left;
};

// The board: two pages and a directory named like a page.
const RemoveCase kRemoveCases[] = {
    {"FileSpelledAsOnDisk", "page2.ans", 0, {"page3.ans", "pages"}},
    {"FileSpelledInAnotherCase", "PAGE2.ANS", 0, {"page3.ans", "pages"}},
    {"MissingFileIsNoFailure", "page4.ans", 0, {"page2.ans", "page3.ans", "pages"}},
    {"DirectoryIs75", "pages", 75, {"page2.ans", "page3.ans", "pages"}},
    {"MissingDirectoryOnTheWayIs76", "nodir\\page2.ans", 76, {"page2.ans", "page3.ans", "pages"}},
};

class FileSystemRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(FileSystemRemove, LeavesTheOtherFiles) {
  const RemoveCase& c = GetParam();
  TempDir dir;
  write_file(dir.path() / "page2.ans", "2");
  write_file(dir.path() / "page3.ans", "3");
  std::filesystem::create_directory(dir.path() / "pages");
  auto failure = testing::failure_of([&] { system_file_system().remove(dir / c.dos_name); });
  EXPECT_EQ(failure ? failure->number() : 0, c.failure) << (failure ? failure->describe() : "");
  EXPECT_EQ(list_dir(dir.path()), c.left);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSystemRemove, ::testing::ValuesIn(kRemoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A time the file system can hold exactly on both systems: whole seconds.
FileTime at(std::chrono::seconds since_1970) { return FileTime(since_1970); }

void set_written(const std::filesystem::path& path, FileTime when) {
  std::filesystem::last_write_time(
      path, std::chrono::file_clock::from_sys(std::chrono::time_point_cast<std::chrono::system_clock::duration>(when)));
}

TEST(FileSystemModifiedAt, IsTheTimeTheFileWasLastWritten) {
  TempDir dir;
  write_file(dir.path() / "DOOR.SYS", "older\r\n");
  write_file(dir.path() / "DOOR32.SYS", "newer\r\n");
  set_written(dir.path() / "DOOR.SYS", at(1'700'000'000s));
  set_written(dir.path() / "DOOR32.SYS", at(1'700'000'060s));
  EXPECT_EQ(system_file_system().modified_at(dir / "door.sys"), at(1'700'000'000s));
  EXPECT_EQ(system_file_system().modified_at(dir / "DOOR32.SYS"), at(1'700'000'060s));
  EXPECT_GT(system_file_system().modified_at(dir / "Door32.Sys"), system_file_system().modified_at(dir / "DOOR.SYS"));
}

TEST(FileSystemModifiedAt, AWriteMovesIt) {
  TempDir dir;
  write_file(dir.path() / "DOOR.SYS", "old\r\n");
  set_written(dir.path() / "DOOR.SYS", at(1'000'000'000s));
  auto before = std::chrono::system_clock::now() - 1min;
  write_file(dir.path() / "DOOR.SYS", "new\r\n");
  std::optional<FileTime> written = system_file_system().modified_at(dir / "DOOR.SYS");
  ASSERT_TRUE(written);
  EXPECT_GT(*written, before);
}

TEST(FileSystemModifiedAt, NoneForAMissingFile) {
  TempDir dir;
  EXPECT_EQ(system_file_system().modified_at(dir / "DOOR32.SYS"), std::nullopt);
}

TEST(FileSystemModifiedAt, PathFailures) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "NODE1");
  EXPECT_FAILURE(75, system_file_system().modified_at(dir / "NODE1"));
  EXPECT_FAILURE(76, system_file_system().modified_at(dir / "NODE2\\DOOR.SYS"));
}

}  // namespace
}  // namespace vestrel
