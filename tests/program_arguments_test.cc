// --help, --version and arguments no program takes, over the programs
// themselves on a copy of the sample board: what they answer, their status,
// and that no file is created, changed or even opened for writing.
#include "common/program_arguments.h"

#include <filesystem>
#include <map>

#include "common/version.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;

enum class Answer { kHelp, kVersion, kRefused };

struct ArgumentCase {
  const char* program;
  std::vector<std::string> args;
  Answer answer;
  const char* first_line;  // of the help, on standard output or, refused, standard error
};

// Every file under the directory with its bytes and time of last change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const fs::path& dir) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string name = fs::relative(entry.path(), dir).string();
    files[name] = {entry.is_regular_file() ? testing::read_file(entry.path()) : "<dir>", entry.last_write_time()};
  }
  return files;
}

class ProgramArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ProgramArguments, AnswerWithoutTouchingAFile) {
  const ArgumentCase& c = GetParam();
  testing::TempDir board;
  fs::copy(std::string(VESTREL_EXAMPLES) + "/board", board.path(), fs::copy_options::recursive);
  auto before = snapshot(board.path());

  testing::RunOptions options;
  options.args = c.args;
  options.cwd = board.path().string();
  options.env = {{"VESTREL_DRIVE_C", board.path().string()}};
  testing::RunResult result = testing::run_program(c.program, options);

  std::string version = std::string(c.program) + " (Vestrel) " + std::string(kVersion) + "\n";
  switch (c.answer) {
    case Answer::kHelp:
      EXPECT_EQ(result.status, 0);
      EXPECT_TRUE(result.out.starts_with(std::string(c.first_line) + "\n")) << result.out;
      EXPECT_TRUE(result.out.ends_with(version)) << result.out;
      EXPECT_EQ(result.err, "");
      break;
    case Answer::kVersion:
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out, version);
      EXPECT_EQ(result.err, "");
      break;
    case Answer::kRefused:
      EXPECT_EQ(result.status, kUsageStatus);
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(result.err.starts_with(std::string(c.program) + ": unrecognized argument '" + c.args[0] + "'\n" +
                                         c.first_line + "\n"))
          << result.err;
      break;
  }
  EXPECT_EQ(snapshot(board.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramArguments,
    ::testing::Values(ArgumentCase{"vestrel", {"--help"}, Answer::kHelp, "Vestrel params are  *xx  /NR #nn"},
                      ArgumentCase{"vestrel", {"-h"}, Answer::kHelp, "Vestrel params are  *xx  /NR #nn"},
                      ArgumentCase{"vestrel", {"/?"}, Answer::kHelp, "Vestrel params are  *xx  /NR #nn"},
                      ArgumentCase{"vestrel", {"--HELP"}, Answer::kHelp, "Vestrel params are  *xx  /NR #nn"},
                      ArgumentCase{"vestrel", {"-H"}, Answer::kHelp, "Vestrel params are  *xx  /NR #nn"},
                      ArgumentCase{"vestrel", {"--version"}, Answer::kVersion, ""},
                      ArgumentCase{"vestrel", {"--Version"}, Answer::kVersion, ""},
                      ArgumentCase{"vledit", {"--help"}, Answer::kHelp, "Usage: vledit"},
                      ArgumentCase{"vledit", {"--version"}, Answer::kVersion, ""},
                      ArgumentCase{"vledit", {"-h"}, Answer::kRefused, "Usage: vledit"},
                      ArgumentCase{"vledit", {"vestrel.dat"}, Answer::kRefused, "Usage: vledit"},
                      ArgumentCase{"vledit", {"--help", "x"}, Answer::kRefused, "Usage: vledit"},
                      ArgumentCase{"vledit", {""}, Answer::kRefused, "Usage: vledit"},
                      ArgumentCase{"vlconvt", {"--help"}, Answer::kHelp, "Usage: vlconvt"},
                      ArgumentCase{"vlconvt", {"--version"}, Answer::kVersion, ""},
                      ArgumentCase{"vlconvt", {"/?"}, Answer::kRefused, "Usage: vlconvt"},
                      ArgumentCase{"vlconvt", {"--HELP"}, Answer::kRefused, "Usage: vlconvt"},
                      ArgumentCase{"vlview", {"--version"}, Answer::kVersion, ""}),
    [](const auto& info) { return std::to_string(info.index) + "_" + info.param.program; });

// A tail that only looks like a request still runs as a BBS would run it.
TEST(ProgramArguments, VestrelTailWithMoreThanHelpIsDoorMode) {
  SKIP_ON_WINDOWS(SAMPLE_BOARD_BY_DRIVE_C);
  testing::TempDir board;
  fs::copy(std::string(VESTREL_EXAMPLES) + "/board", board.path(), fs::copy_options::recursive);
  testing::RunResult result = testing::run_program(
      "vestrel", {{"-h", "*05"}, "", board.path().string(), {{"VESTREL_DRIVE_C", board.path().string()}}});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out.starts_with("Vestrel AT Work.....")) << result.out;
  EXPECT_TRUE(result.out.ends_with("Door Number  5  Updated\nV e s t r e l    Complete !!\n")) << result.out;
}

}  // namespace
}  // namespace vestrel
