// The file system on POSIX: drive letters from the environment, read-only
// files as root, and the byte-range lock that Windows nodes take too.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/failure.h"
#include "common/file_system.h"
#include "common/platform_files.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::failure_of;
using testing::list_dir;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Sets an environment variable for the life of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class FileSystemPosixTest : public ::testing::Test {
 protected:
  std::string path(std::string_view name) const { return dir / name; }
  TempDir dir;
  Channels channels{system_file_system()};
};

TEST_F(FileSystemPosixTest, ADriveLetterSpellsTheSameFile) {
  channels.open(path("out.txt"), OpenMode::kWriting, 1);
  ScopedEnv drive("VESTREL_DRIVE_W", dir.path().c_str());
  EXPECT_FAILURE(55, channels.open("W:\\Out.Txt", OpenMode::kAppending, 2));
}

TEST_F(FileSystemPosixTest, DriveLetters) {
  std::filesystem::create_directory(dir.path() / "bbs");
  write_file(dir.path() / "bbs" / "door.sys", "caller\r\n");
  {
    ScopedEnv unset("VESTREL_DRIVE_Q", nullptr);
    auto failure = failure_of([&] { channels.open("Q:\\BBS\\DOOR.SYS", OpenMode::kReading, 1); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), 76);
    EXPECT_EQ(failure->message(), "Path not found");
    EXPECT_EQ(failure->file(), "Q:\\BBS\\DOOR.SYS");
    EXPECT_FAILURE(76, channels.open("Q:\\NEW.TXT", OpenMode::kWriting, 1));
  }
  ScopedEnv drive("VESTREL_DRIVE_Q", dir.path().c_str());
  for (const char* dos_path : {"Q:\\BBS\\DOOR.SYS", "q:\\bbs\\door.sys", "q:/Bbs/Door.Sys", "Q:BBS\\DOOR.SYS"}) {
    SCOPED_TRACE(dos_path);
    channels.open(dos_path, OpenMode::kReading, 1);
    EXPECT_EQ(channels.read_whole_line(1), "caller");
    channels.close(1);
  }
  channels.open("Q:\\BBS\\NEW.TXT", OpenMode::kWriting, 1);
  channels.write_line(1, "made");
  channels.close(1);
  EXPECT_EQ(read_file(dir.path() / "bbs" / "NEW.TXT"), "made\r\n");
}

TEST_F(FileSystemPosixTest, ReadOnlyFileIsNotReplacedNorRemoved) {
  write_file(path("ro"), "old\r\n");
  chmod(path("ro").c_str(), 0444);
  if (geteuid() != 0) {
    EXPECT_FAILURE(70, channels.open(path("ro"), OpenMode::kWriting, 1));
    EXPECT_FAILURE(70, system_file_system().remove(path("RO")));
  } else {
    // Root may write any file: try it as nobody.
    pid_t child = fork();
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      Channels as_nobody(system_file_system());
      try {
        as_nobody.open(path("ro"), OpenMode::kWriting, 1);
      } catch (const Failure& failure) {
        if (failure.number() != 70) _exit(3);
        try {
          system_file_system().remove(path("RO"));
        } catch (const Failure& failure) {
          _exit(failure.number() == 70 ? 0 : 3);
        }
      }
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody, 3: another failure, 4: one went without failure";
  }
  EXPECT_EQ(read_file(path("ro")), "old\r\n");
}

// A listing is a lookup: it leaves the directory's access time as it was,
// and a directory another user owns is listed all the same.
TEST_F(FileSystemPosixTest, AListingLeavesTheDirectorysAccessTime) {
  write_file(path("vestrel.dat"), "list\r\n");
  const std::string listed = dir.path().string();
  auto access_time = [&] {
    struct stat st {};
    EXPECT_EQ(stat(listed.c_str(), &st), 0);
    return st.st_atim.tv_sec;
  };
  auto make_access_time_old = [&] {
    const timespec times[2] = {{946684800, 0}, {0, UTIME_OMIT}};  // 2000-01-01, the write time kept
    ASSERT_EQ(utimensat(AT_FDCWD, listed.c_str(), times, 0), 0);
  };
  make_access_time_old();
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) (void)entry;
  if (access_time() == 946684800) GTEST_SKIP() << "this file system keeps no access times of directories";

  make_access_time_old();
  auto names = system_platform_files().entries(listed);
  ASSERT_TRUE(names.has_value());
  EXPECT_NE(std::find(names->begin(), names->end(), "vestrel.dat"), names->end());
  EXPECT_EQ(access_time(), 946684800);

  if (geteuid() != 0) return;
  // Only the owner may ask for the time to stay: as nobody the listing goes the plain way.
  chmod(listed.c_str(), 0755);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    auto as_nobody = system_platform_files().entries(listed);
    _exit(as_nobody && std::find(as_nobody->begin(), as_nobody->end(), "vestrel.dat") != as_nobody->end() ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody, 3: not listed";
}

// Windows nodes (and wine, and Samba for them) lock byte 0 with a
// byte-range lock: one held that way keeps this node out too.
TEST_F(FileSystemPosixTest, AByteRangeLockOnByteZeroKeepsItOut) {
  int fd = open(path("vestrel.lck").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  struct flock region {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
  region.l_start = 0;
  region.l_len = 1;
  ASSERT_EQ(fcntl(fd, F_SETLK, &region), 0);
  EXPECT_FAILURE(70,
                 system_file_system().lock_beside(dir / "vestrel.dat", "vestrel.lck", std::chrono::milliseconds(100)));
  close(fd);
  auto lock = system_file_system().lock_beside(dir / "vestrel.dat", "vestrel.lck", std::chrono::milliseconds(100));
  EXPECT_NE(lock, nullptr);
}

// A process-associated lock would be dropped by any close of the file in
// the process that holds it.
TEST_F(FileSystemPosixTest, AnotherOpenAndCloseOfTheLockFileKeepsTheLock) {
  auto lock = system_file_system().lock_beside(dir / "vestrel.dat", "vestrel.lck", std::chrono::seconds(1));
  close(open(path("vestrel.lck").c_str(), O_RDONLY));
  EXPECT_FAILURE(70,
                 system_file_system().lock_beside(dir / "vestrel.dat", "vestrel.lck", std::chrono::milliseconds(100)));
}

}  // namespace
}  // namespace vestrel
