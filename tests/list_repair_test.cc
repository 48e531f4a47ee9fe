// Where the damaged file of a repaired door list is kept (the repair itself
// is driven through the editor in editor_test.cc).
#include "editor/list_repair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::TempDir;

struct CopyNameRow {
  const char* name;
  std::string list;                  // the list's path in the directory
  std::vector<std::string> present;  // files already there
  std::string copy;
};

TEST(DamagedCopyPath, FirstNameFreeBesideTheList) {
  const CopyNameRow rows[] = {
      {"Bad", "vestrel.dat", {}, "vestrel.bad"},
      {"NumberedOnceTaken", "vestrel.dat", {"vestrel.bad"}, "vestrel.b01"},
      {"TakenInAnotherCase", "vestrel.dat", {"VESTREL.BAD", "Vestrel.B01"}, "vestrel.b02"},
      {"AGapIsFilled", "vestrel.dat", {"vestrel.bad", "vestrel.b02"}, "vestrel.b01"},
      {"DotInTheDirectoryOnly", "a.b/list", {}, "a.b/list.bad"},
      {"ListNamedInCapitals", "VESTREL.DAT", {}, "VESTREL.bad"},
  };
  for (const CopyNameRow& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    std::filesystem::create_directories((std::filesystem::path(dir.path()) / row.list).parent_path());
    for (const std::string& name : row.present) testing::write_file(dir / name, "earlier");
    EXPECT_EQ(damaged_copy_path(system_file_system(), dir / row.list), dir / row.copy);
  }
}

TEST(DamagedCopyPath, NoNameLeftIsAFailureNotAnOverwrite) {
  TempDir dir;
  testing::write_file(dir / "vestrel.bad", "earlier");
  for (int copy = 1; copy <= 99; ++copy) {
    testing::write_file(dir / ("vestrel.b" + std::string(copy < 10 ? "0" : "") + std::to_string(copy)), "earlier");
  }
  std::optional<Failure> failure =
      testing::failure_of([&] { damaged_copy_path(system_file_system(), dir / "vestrel.dat"); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->describe(), "Too many files (error 67), file " + (dir / "vestrel.b99"));
}

}  // namespace
}  // namespace vestrel
