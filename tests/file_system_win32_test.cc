// The file system on Windows: real drive letters, code page 437 names on
// disk in UTF-16, a menu held open by a reader while it is replaced, and the
// read-only attribute.
#include <windows.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "common/channels.h"
#include "common/failure.h"
#include "common/file_system.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

class FileSystemWin32Test : public ::testing::Test {
 protected:
  std::string path(std::string_view name) const { return dir.path().string() + "\\" + std::string(name); }
  std::string read_through(const std::string& dos_path) {
    channels.open(dos_path, OpenMode::kReading, 1);
    std::string line = channels.read_whole_line(1);
    channels.close(1);
    return line;
  }
  TempDir dir;
  Channels channels{system_file_system()};
};

TEST_F(FileSystemWin32Test, DriveLettersAndSeparatorsAreWindowsOwn) {
  std::filesystem::create_directory(dir.path() / "bbs");
  write_file(dir.path() / "bbs" / "door.sys", "caller\r\n");
  std::string root = dir.path().string();
  std::string lower = root;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string slashed = root;
  for (char& c : slashed) c = c == '\\' ? '/' : c;
  for (const std::string& spelling : {root + "\\BBS\\DOOR.SYS", lower + "\\bbs\\door.sys", slashed + "/Bbs/Door.Sys",
                                      root + "\\bbs\\.\\..\\BBS\\door.sys"}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(read_through(spelling), "caller");
  }
  // A drive that is not there is a path not found, whatever the environment says.
  SetEnvironmentVariableA("VESTREL_DRIVE_Q", root.c_str());
  EXPECT_FAILURE(76, channels.open("Q:\\BBS\\DOOR.SYS", OpenMode::kReading, 1));
  SetEnvironmentVariableA("VESTREL_DRIVE_Q", nullptr);
}

TEST_F(FileSystemWin32Test, CodePage437NamesAreTheirCharactersOnDisk) {
  channels.open(path("CAF\x90.DAT"), OpenMode::kWriting, 1);
  channels.write_line(1, "x");
  channels.close(1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / L"CAF\u00C9.DAT"));
  EXPECT_EQ(read_through(path("CAF\x90.DAT")), "x");
}

TEST_F(FileSystemWin32Test, AMenuHeldOpenIsReplacedOnceItsReaderLetsGo) {
  write_file(path("VESTREL.BBS"), "old\r\n");
  std::wstring wide = (dir.path() / L"VESTREL.BBS").wstring();
  HANDLE reader = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::thread lets_go([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    CloseHandle(reader);
  });
  auto start = std::chrono::steady_clock::now();
  channels.open(path("VESTREL.BBS"), OpenMode::kWriting, 1);
  channels.write_line(1, "new");
  channels.close(1);
  auto waited = std::chrono::steady_clock::now() - start;
  lets_go.join();
  EXPECT_EQ(read_file(path("VESTREL.BBS")), "new\r\n");
  EXPECT_GE(waited, std::chrono::milliseconds(400));
  EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"VESTREL.BBS"});
}

TEST_F(FileSystemWin32Test, ReadOnlyAttributeIsRefused) {
  write_file(path("ro"), "old\r\n");
  std::wstring wide = (dir.path() / L"ro").wstring();
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FAILURE(70, channels.open(path("ro"), OpenMode::kWriting, 1));
  EXPECT_FAILURE(70, system_file_system().remove(path("RO")));
  EXPECT_EQ(read_file(path("ro")), "old\r\n");
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace vestrel
