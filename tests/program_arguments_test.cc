// --help, --version and arguments no program takes, over the programs
// themselves on a copy of the sample board: what they answer, their status,
// and that no file is created, changed or even opened for writing; and the
// long options read by a table.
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

// read_arguments over a small table, every call it makes written down in
// order: the log shows what was met, which value each option got and where
// reading stopped.
constexpr LongOption kTestOptions[] = {
    {"--size", "N", "the size"},
    {"--quiet", "", "say less"},
    {"--exact", "", "only as a whole", true},
    {"--never", "", "refused as met"},
};

struct ReadCase {
  const char* name;
  std::vector<std::string> args;
  const char* log;
  Asked asked;
  const char* refusal;  // nullptr: none
};

struct ReadLog {
  std::string text;
  void add(const std::string& entry) { text += (text.empty() ? "" : "; ") + entry; }
};

OptionMeanings logging_meanings(ReadLog& log) {
  OptionMeanings meanings;
  meanings.met = [&log](const LongOption& option) -> Refusal {
    log.add("met " + std::string(option.name));
    if (option.name == "--never") return std::string(option.name) + " is met";
    return std::nullopt;
  };
  meanings.option = [&log](const LongOption& option, std::optional<std::string_view> value) -> Refusal {
    log.add(std::string(option.name) + (value ? "=" + std::string(*value) : " (none)"));
    if (value == "bad") return std::string(option.name) + " bad";
    return std::nullopt;
  };
  meanings.operand = [&log](std::string_view arg, bool options_ended) -> Refusal {
    log.add("operand " + std::string(arg) + (options_ended ? " after --" : ""));
    if (arg == "stop") return std::string("stop stops");
    return std::nullopt;
  };
  return meanings;
}

class ReadArguments : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadArguments, CallsInOrderAndStopsWhereTheyEnd) {
  const ReadCase& c = GetParam();
  ReadLog log;
  ArgumentsRead read = read_arguments(c.args, kTestOptions, logging_meanings(log));
  EXPECT_EQ(log.text, c.log);
  EXPECT_EQ(read.asked, c.asked);
  EXPECT_EQ(read.refusal, c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadArguments,
    ::testing::Values(
        ReadCase{"NoArguments", {}, "", Asked::kRun, nullptr},
        ReadCase{"ValueAfterEquals", {"--size=12"}, "met --size; --size=12", Asked::kRun, nullptr},
        ReadCase{"ValueFromTheNextArgument",
                 {"--size", "12", "a"},
                 "met --size; --size=12; operand a",
                 Asked::kRun,
                 nullptr},
        ReadCase{"NextArgumentTakenThoughAnOption",
                 {"--size", "--quiet"},
                 "met --size; --size=--quiet",
                 Asked::kRun,
                 nullptr},
        ReadCase{"EmptyValueAfterEquals", {"--size="}, "met --size; --size=", Asked::kRun, nullptr},
        ReadCase{"ValueMissingAtTheEnd", {"--size"}, "met --size; --size (none)", Asked::kRun, nullptr},
        ReadCase{
            "OptionWithoutValue", {"--quiet", "a"}, "met --quiet; --quiet (none); operand a", Asked::kRun, nullptr},
        ReadCase{"OptionWithoutValueGivenOne", {"--quiet=1"}, "met --quiet", Asked::kRun, "--quiet takes no value"},
        ReadCase{"WholeOnlyOption", {"--exact"}, "met --exact; --exact (none)", Asked::kRun, nullptr},
        ReadCase{"WholeOnlyOptionGivenAValueIsUnknown", {"--exact=1"}, "", Asked::kRun, "unknown option --exact=1"},
        ReadCase{
            "UnknownOptionStopsReading", {"a", "--bogus=3", "b"}, "operand a", Asked::kRun, "unknown option --bogus=3"},
        ReadCase{"UnknownShortOption", {"-x"}, "", Asked::kRun, "unknown option -x"},
        ReadCase{"HelpWithAValueIsUnknown", {"--help=1"}, "", Asked::kRun, "unknown option --help=1"},
        ReadCase{"DashAloneIsAnOperand", {"-"}, "operand -", Asked::kRun, nullptr},
        ReadCase{"EmptyIsAnOperand", {""}, "operand ", Asked::kRun, nullptr},
        ReadCase{"DoubleDashEndsTheOptions",
                 {"--", "--size", "--", "-h"},
                 "operand --size after --; operand -- after --; operand -h after --",
                 Asked::kRun,
                 nullptr},
        ReadCase{"HelpStopsReading", {"a", "-h", "--bogus"}, "operand a", Asked::kHelp, nullptr},
        ReadCase{"LongHelp", {"--help"}, "", Asked::kHelp, nullptr},
        ReadCase{"VersionStopsReading", {"--version", "--help"}, "", Asked::kVersion, nullptr},
        ReadCase{"RefusalBeforeHelp", {"--bogus", "--help"}, "", Asked::kRun, "unknown option --bogus"},
        ReadCase{"RefusedAsMetBeforeItsValue", {"--never=5"}, "met --never", Asked::kRun, "--never is met"},
        ReadCase{"RefusedForItsValue", {"--size", "bad", "a"}, "met --size; --size=bad", Asked::kRun, "--size bad"},
        ReadCase{"RefusedOperand", {"stop", "--size=1"}, "operand stop", Asked::kRun, "stop stops"}),
    testing::NamedBy<&ReadCase::name>());

TEST(ReadArguments, WithoutAHookForOptionsMet) {
  ReadLog log;
  OptionMeanings meanings = logging_meanings(log);
  meanings.met = nullptr;
  ArgumentsRead read = read_arguments(std::vector<std::string>{"--never", "--size", "3"}, kTestOptions, meanings);
  EXPECT_EQ(log.text, "--never (none); --size=3");
  EXPECT_FALSE(read.refusal);
}

TEST(OptionsUsage, HelpBesideTheOptionOrUnderIt) {
  EXPECT_EQ(options_usage(kTestOptions, 12),
            "  --size N  the size\n"
            "  --quiet   say less\n"
            "  --exact   only as a whole\n"
            "  --never   refused as met\n"
            "  -h, --help\n"
            "            show this text\n"
            "  --version show the version\n");
  EXPECT_EQ(needs_value(kTestOptions[0]), "--size needs N");
}

}  // namespace
}  // namespace vestrel
