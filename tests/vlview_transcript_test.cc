// vlview run as a program: what it says and the status it ends with.
#include <filesystem>

#include "common/version.h"
#include "tests/test_util.h"
#include "viewer/view_options.h"

namespace vestrel {
namespace {

using testing::TempDir;

testing::RunResult run_vlview(std::vector<std::string> args, const std::filesystem::path& cwd = {},
                              std::map<std::string, std::string> env = {}) {
  testing::RunOptions options;
  options.args = std::move(args);
  options.cwd = cwd.string();
  options.env = std::move(env);
  return testing::run_program("vlview", options);
}

TEST(VlviewProgram, HelpAndVersionGoToStandardOutput) {
  testing::RunResult help = run_vlview({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usage_text());
  EXPECT_EQ(help.err, "");

  testing::RunResult version = run_vlview({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vlview (Vestrel) " + std::string(kVersion) + "\n");
}

TEST(VlviewProgram, ArgumentItDoesNotTakeGetsUsageOnStandardError) {
  TempDir dir;
  testing::RunResult result = run_vlview({"--bogus"}, dir.path());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "vlview: unknown option --bogus\n" + usage_text());
  EXPECT_TRUE(testing::list_dir(dir.path()).empty());
}

struct MissingCase {
  const char* name;
  std::vector<std::string> args;
  const char* err;
};

class VlviewMissing : public ::testing::TestWithParam<MissingCase> {};

// One line naming the file, status 1, nothing written.
TEST_P(VlviewMissing, OneLineError) {
  TempDir dir;
  testing::write_file(dir / "vlcfg.002", "C:\\DOORS\r\nC:\\NODE2\\DOOR.SYS\r\nC:\\NODE2\\X.RIP\r\nC:\\NODE2\\X.BBS\r\n");
  testing::RunResult result =
      run_vlview(GetParam().args, dir.path(), {{"VESTREL_DRIVE_C", dir.path().string()}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"vlcfg.002"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, VlviewMissing,
    ::testing::Values(
        MissingCase{"NoNodeFile", {}, "vlview: File not found (error 53), file vlcfg.001\n"},
        MissingCase{"NoMenuOfNode", {"#02"}, "vlview: Path not found (error 76), file C:\\NODE2\\X.BBS\n"},
        MissingCase{"NoSuchFile", {"nothing.bbs"}, "vlview: File not found (error 53), file nothing.bbs\n"},
        MissingCase{"NoSuchFileToWrite", {"--ansi", "out.ans", "nothing.bbs"},
                    "vlview: File not found (error 53), file nothing.bbs\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vestrel
