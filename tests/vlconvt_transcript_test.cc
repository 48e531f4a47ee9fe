// vlconvt run as a program on piped input: whole transcripts and the list it leaves.
#include <filesystem>

#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::TempDir;

// tests/fixtures/vlconvt/NAME.before is the list at the start (none when
// absent), .in the typed lines, .out the screen, .err the failure report
// (none when absent), .dat the converted list; without .dat the list must
// be left exactly as it was.
struct Session {
  const char* name;
  int status;
};

class VlconvtTranscript : public ::testing::TestWithParam<Session> {};

bool has_fixture(const std::string& name) { return std::filesystem::exists(testing::fixture_path(name)); }

TEST_P(VlconvtTranscript, ScreenAndListMatch) {
  std::string base = std::string("vlconvt/") + GetParam().name;
  TempDir dir;
  bool had_list = has_fixture(base + ".before");
  if (had_list) testing::write_file(dir / "vestrel.dat", testing::fixture(base + ".before"));

  testing::RunOptions options;
  options.input = testing::fixture(base + ".in");
  options.cwd = dir.path().string();
  testing::RunResult result = testing::run_program("vlconvt", options);

  EXPECT_BYTES_EQ(testing::fixture(base + ".out"), result.out);
  EXPECT_EQ(result.err, has_fixture(base + ".err") ? testing::fixture(base + ".err") : "");
  EXPECT_EQ(result.status, GetParam().status);
  if (has_fixture(base + ".dat")) {
    EXPECT_BYTES_EQ(testing::fixture(base + ".dat"), testing::read_file(dir / "vestrel.dat"));
  } else if (had_list) {
    EXPECT_BYTES_EQ(testing::fixture(base + ".before"), testing::read_file(dir / "vestrel.dat"));
  }
  // Nothing half-written is left beside the list, and no list is made up.
  std::vector<std::string> expected_names{"vestrel.dat", "vestrel.lck"};
  if (!had_list) expected_names = {"vestrel.lck"};
  EXPECT_EQ(testing::list_dir(dir.path()), expected_names);
}

INSTANTIATE_TEST_SUITE_P(Sessions, VlconvtTranscript,
                         ::testing::Values(Session{"main", 0}, Session{"answers", 0}, Session{"empty", 0},
                                           Session{"cut_door", 1}, Session{"overflow", 1}, Session{"break", 0},
                                           Session{"missing", 1}, Session{"current", 1}, Session{"undecided_no", 0},
                                           Session{"undecided_yes", 0}, Session{"too_many", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Vlconvt, ConvertedListKeepsItsNameAndPermissions) {
  SKIP_ON_WINDOWS("POSIX permission bits");
  TempDir dir;
  testing::write_file(dir / "VESTREL.DAT", testing::fixture("vlconvt/main.before"));
  std::filesystem::permissions(dir / "VESTREL.DAT", std::filesystem::perms(0640));
  testing::RunOptions options;
  options.input = testing::fixture("vlconvt/main.in");
  options.cwd = dir.path().string();
  testing::RunResult result = testing::run_program("vlconvt", options);
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(testing::fixture("vlconvt/main.dat"), testing::read_file(dir / "VESTREL.DAT"));
  EXPECT_EQ(std::filesystem::status(dir / "VESTREL.DAT").permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(testing::list_dir(dir.path()), (std::vector<std::string>{"VESTREL.DAT", "vestrel.lck"}));
}

// The converted list is read back by the same rules as every program reads it.
TEST(Vlconvt, ConvertedListIsNotTakenForAnEarlierOne) {
  TempDir dir;
  testing::write_file(dir / "vestrel.dat", testing::fixture("vlconvt/main.dat"));
  testing::RunOptions options;
  options.input = testing::fixture("vlconvt/main.in");
  options.cwd = dir.path().string();
  testing::RunResult result = testing::run_program("vlconvt", options);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("already in the six-line form"), std::string::npos) << result.out;
  EXPECT_BYTES_EQ(testing::fixture("vlconvt/main.dat"), testing::read_file(dir / "vestrel.dat"));
}

}  // namespace
}  // namespace vestrel
