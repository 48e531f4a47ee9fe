// vledit run as a program on piped input: whole transcripts and the list it leaves.
#include <filesystem>

#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::TempDir;

// tests/fixtures/vledit/NAME.before is the list at the start (none when
// absent), .in the typed lines, .out the screen, .dat the list at the end,
// .err the failure report when the run must fail, .bad the damaged list a
// repair keeps beside it. DIR in .out stands for the directory the run
// started in.
class VleditTranscript : public ::testing::TestWithParam<const char*> {};

bool has_fixture(const std::string& name) { return std::filesystem::exists(testing::fixture_path(name)); }

TEST_P(VleditTranscript, ScreenAndListMatch) {
  std::string base = std::string("vledit/") + GetParam();
  TempDir dir;
  if (has_fixture(base + ".before")) testing::write_file(dir / "vestrel.dat", testing::fixture(base + ".before"));

  testing::RunOptions options;
  options.input = testing::fixture(base + ".in");
  options.cwd = dir.path().string();
  testing::RunResult result = testing::run_program("vledit", options);

  std::string out = result.out;
  std::string dir_name = std::filesystem::canonical(dir.path()).string();
  for (std::size_t at; (at = out.find(dir_name)) != std::string::npos;) out.replace(at, dir_name.size(), "DIR");
  EXPECT_BYTES_EQ(testing::fixture(base + ".out"), out);
  bool fails = has_fixture(base + ".err");
  EXPECT_EQ(result.err, fails ? testing::fixture(base + ".err") : "");
  if (fails) {
    EXPECT_NE(result.status, 0);
  } else {
    EXPECT_EQ(result.status, 0);
  }
  EXPECT_BYTES_EQ(testing::fixture(base + ".dat"), testing::read_file(dir / "vestrel.dat"));
  // Nothing half-written is left beside the list; only a repair keeps the
  // damaged list, as .bad says.
  std::vector<std::string> files{"vestrel.dat", "vestrel.lck"};
  if (has_fixture(base + ".bad")) {
    EXPECT_BYTES_EQ(testing::fixture(base + ".bad"), testing::read_file(dir / "vestrel.bad"));
    files.insert(files.begin(), "vestrel.bad");
  }
  EXPECT_EQ(testing::list_dir(dir.path()), files);
}

INSTANTIATE_TEST_SUITE_P(Sessions, VleditTranscript,
                         ::testing::Values("no_list", "one_door", "doors_40", "doors_41", "long_entries",
                                           "selection_answers", "add_door", "edit_fields", "break_at_end", "cut_record",
                                           "repair_cut_record", "full_list", "too_many_doors", "times_played"),
                         [](const auto& info) { return std::string(info.param); });

TEST(Vledit, ExistingListKeepsItsNameAndPermissions) {
  SKIP_ON_WINDOWS("POSIX permission bits");
  TempDir dir;
  testing::write_file(dir / "VESTREL.DAT", testing::fixture("vledit/one_door.before"));
  std::filesystem::permissions(dir / "VESTREL.DAT", std::filesystem::perms(0640));
  testing::RunOptions options;
  options.input = "x\n";
  options.cwd = dir.path().string();
  testing::RunResult result = testing::run_program("vledit", options);
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(testing::fixture("vledit/one_door.dat"), testing::read_file(dir / "VESTREL.DAT"));
  EXPECT_EQ(std::filesystem::status(dir / "VESTREL.DAT").permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(testing::list_dir(dir.path()), (std::vector<std::string>{"VESTREL.DAT", "vestrel.lck"}));
}

}  // namespace
}  // namespace vestrel
