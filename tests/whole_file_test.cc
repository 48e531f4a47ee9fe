#include "common/whole_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

constexpr std::size_t kBlock = 64 * 1024;  // what one read asks for
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// A file of size bytes, each its offset's low byte, so that a byte out of
// place shows.
std::string counting(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}

struct StartCase {
  const char* name;
  std::size_t size;
  std::size_t most;
  std::size_t kept;
  bool cut;
};

TEST(WholeFile, TheStartOfAFileUpToAMost) {
  const StartCase cases[] = {
      {"empty, no most", 0, kAll, 0, false},
      {"empty, most 0", 0, 0, 0, false},
      {"short, no most", 5, kAll, 5, false},
      {"short, most its size", 5, 5, 5, false},
      {"short, one byte over most", 5, 4, 4, true},
      {"short, most 0", 5, 0, 0, true},
      {"a block whole", kBlock, kBlock, kBlock, false},
      {"a block and a byte, most a block", kBlock + 1, kBlock, kBlock, true},
      {"three blocks and some, no most", 3 * kBlock + 17, kAll, 3 * kBlock + 17, false},
      {"three blocks and some, most inside the second", 3 * kBlock + 17, kBlock + 9, kBlock + 9, true},
  };
  testing::TempDir dir;
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir / "file.dat";
    std::string bytes = counting(c.size);
    testing::write_file(path, bytes);
    FileStart start = read_file_start(system_file_system(), path, c.most);
    EXPECT_BYTES_EQ(bytes.substr(0, c.kept), start.bytes);
    EXPECT_EQ(start.cut, c.cut);
    if (c.most == kAll) {
      EXPECT_BYTES_EQ(bytes, read_whole_file(system_file_system(), path));
    }
  }
}

TEST(WholeFile, AFailureToReadNamesTheFile) {
  testing::TempDir dir;
  std::string path = dir / "NOFILE.DAT";
  try {
    read_file_start(system_file_system(), path, 10);
    FAIL() << "a missing file was read";
  } catch (const Failure& failure) {
    EXPECT_NE(failure.file().find("NOFILE.DAT"), std::string::npos) << failure.describe();
  }
}

}  // namespace
}  // namespace vestrel
