// DOOR.SYS adjusted for "/NR" and "/BD", rewritten only when a line changed,
// the caller's values read through it, and the warnings of a stale file.
#include "builder/drop_file_adjustment.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::TempDir;

// A drop file of count lines: "line N", but for the baud rate, the caller's
// name and the graphics mode. The last line has no line end, so a rewrite shows.
std::vector<std::string> door_sys(std::string baud, std::string graphics, int count = 52) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  auto set = [&](int number, std::string value) {
    if (number <= count) lines[static_cast<std::size_t>(number - 1)] = std::move(value);
  };
  set(2, std::move(baud));
  set(10, "Ann Caller");
  set(20, std::move(graphics));
  return lines;
}

std::string file_bytes(const std::vector<std::string>& lines, bool last_line_end) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bytes += lines[i];
    if (i + 1 < lines.size() || last_line_end) bytes += "\r\n";
  }
  return bytes;
}

struct Adjusted {
  std::string screen;
  std::string file;
  DropFile drop;
};

Adjusted adjust(const std::string& original, std::string_view tail) {
  TempDir dir;
  testing::write_file(dir / "DOOR.SYS", original);
  testing::FakeTerminal terminal;
  Console console(terminal);
  Channels channels(system_file_system());
  Adjusted result;
  result.drop = adjust_drop_file(channels, console, read_command_args(tail), dir / "DOOR.SYS");
  result.screen = terminal.screen;
  result.file = testing::read_file(dir / "DOOR.SYS");
  EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"DOOR.SYS"}) << "no temporary file left";
  return result;
}

struct Case {
  const char* name;
  std::vector<std::string> lines;
  const char* tail;
  std::vector<std::string> rewritten;  // empty: the file stays as it was
  bool message = false;                // "Setting RIP to GR"
};

class DropFileAdjustment : public ::testing::TestWithParam<Case> {};

TEST_P(DropFileAdjustment, ChangesOnlyWhatTheTailAsksFor) {
  const Case& c = GetParam();
  std::string original = file_bytes(c.lines, false);
  Adjusted result = adjust(original, c.tail);

  std::string dots(c.lines.size(), '.');
  std::string screen = dots;
  if (c.message) screen += "Setting RIP to GR\n";
  if (!c.rewritten.empty()) screen += std::string(c.rewritten.size(), '.');
  EXPECT_EQ(result.screen, screen);
  EXPECT_BYTES_EQ(c.rewritten.empty() ? original : file_bytes(c.rewritten, true), result.file);
  EXPECT_EQ(result.drop.lines, c.rewritten.empty() ? c.lines : c.rewritten);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropFileAdjustment,
    ::testing::Values(Case{"RipWithNoRip", door_sys("28800", "RIP"), "*05 /NR", door_sys("28800", "GR"), true},
                      Case{"RipWithoutNoRip", door_sys("28800", "RIP"), "*05 #01", {}},
                      Case{"LowerCaseRip", door_sys("28800", "rip"), "*05 /NR", {}},
                      Case{"RipWithTrailingBlank", door_sys("28800", "RIP "), "*05 /NR", {}},
                      Case{"GraphicsAlreadyGr", door_sys("28800", "GR"), "*05 /NR", {}},
                      Case{"BaudAtTheLimit", door_sys("14400", "GR"), "*05 /BD", {}},
                      Case{"BaudAbove", door_sys("28800", "GR"), "*05 /BD", door_sys("19200", "GR")},
                      Case{"BaudAlready19200", door_sys("19200", "GR"), "*05 /BD", door_sys("19200", "GR")},
                      Case{"LocalCaller", door_sys("0", "GR"), "*05 /BD", {}},
                      Case{"BaudWithText", door_sys("38400 BPS", "GR"), "*05 /BD", door_sys("19200", "GR")},
                      Case{"BaudWithoutBd", door_sys("38400", "GR"), "*05 /NR", {}},
                      Case{"BothAtOnce", door_sys("38400", "RIP"), "/BD *05 /NR", door_sys("19200", "GR"), true},
                      Case{"FewerThanTwentyLines", door_sys("28800", "RIP", 19), "*05 /NR", {}},
                      Case{"OneLine", door_sys("28800", "RIP", 1), "*05 /NR /BD", {}},
                      Case{"EmptyFile", {}, "*05 /NR /BD", {}},
                      // Every line of a long drop file is kept and written back.
                      Case{"MoreThanHundredLines", door_sys("28800", "RIP", 130), "*05 /NR",
                           door_sys("28800", "GR", 130), true}),
    [](const auto& info) { return info.param.name; });

TEST(DropFile, CallerNameIsLineTen) {
  Adjusted full = adjust(file_bytes(door_sys("2400", "GR"), true), "*01");
  EXPECT_EQ(full.drop.line(kCallerNameLine), "Ann Caller");
  EXPECT_EQ(full.drop.line(53), "");
  Adjusted short_file = adjust(file_bytes(door_sys("2400", "GR", 9), true), "*01");
  EXPECT_EQ(short_file.drop.line(kCallerNameLine), "");
}

TEST(DropFile, LinesAreReadWholeWithTheirBlanksAndCommas) {
  Adjusted result = adjust("COM1:\r\n  28800 \r\n8\r\n1\r\n38400\r\nY\r\nN\r\nY\r\nY\r\n Smith, John \r\n", "*01 /BD");
  EXPECT_EQ(result.drop.line(2), "19200");
  EXPECT_EQ(result.drop.line(kCallerNameLine), " Smith, John ");
  EXPECT_BYTES_EQ("COM1:\r\n19200\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nY\r\nY\r\n Smith, John \r\n", result.file);
}

// A Ctrl-Z ends what is read (a caller may have one in the name), but a
// rewrite keeps every byte from it on, so no line of the BBS's is lost.
TEST(DropFile, BytesPastACtrlZSurviveARewrite) {
  struct Row {
    const char* name;
    std::string original;
    std::string rewritten;
  };
  const Row rows[] = {
      {"cut inside a line",
       "COM1:\r\n28800\r\nAnn\x1A"
       "Evil\r\nline 4\r\n",
       "COM1:\r\n19200\r\nAnn\x1A"
       "Evil\r\nline 4\r\n"},
      {"at the start of a line", "COM1:\r\n28800\r\n\x1Aline 3\r\n", "COM1:\r\n19200\r\n\x1Aline 3\r\n"},
      {"a last Ctrl-Z alone", "COM1:\r\n28800\r\n\x1A", "COM1:\r\n19200\r\n\x1A"},
      {"no Ctrl-Z and no last line end", "COM1:\r\n28800", "COM1:\r\n19200\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Adjusted result = adjust(row.original, "*01 /BD");
    EXPECT_BYTES_EQ(row.rewritten, result.file);
  }
}

TEST(DropFile, CallerValuesFromTheLinesOfItsKind) {
  DropFile door32 = parse_drop_file(DropFileKind::kDoor32Sys,
                                    "2\r\n5\r\n38400\r\nBBS\r\n17\r\n Real Name \r\nhandle\r\n30\r\n45\r\n1\r\n1\r\n");
  EXPECT_EQ(door32.caller_name(), " Real Name ");
  EXPECT_EQ(door32.minutes_left(), "45");
  EXPECT_EQ(door32.graphics_mode(), "ANSI");
  Adjusted old_kind = adjust(file_bytes(door_sys("2400", "NG"), true), "*01");
  EXPECT_EQ(old_kind.drop.caller_name(), "Ann Caller");
  EXPECT_EQ(old_kind.drop.minutes_left(), "line 19");
  EXPECT_EQ(old_kind.drop.graphics_mode(), "ASCII");
  DropFile short_file = parse_drop_file(DropFileKind::kDoor32Sys, "2\r\n5\r\n");
  EXPECT_EQ(short_file.caller_name(), "");
  EXPECT_EQ(short_file.minutes_left(), "");
  EXPECT_EQ(short_file.graphics_mode(), "");
}

TEST(DropFile, MissingFileIsFileNotFound) {
  TempDir dir;
  testing::FakeTerminal terminal;
  Console console(terminal);
  Channels channels(system_file_system());
  try {
    adjust_drop_file(channels, console, read_command_args("*01 /NR"), dir / "DOOR.SYS");
    FAIL() << "no DOOR.SYS";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), FailureCode::kFileNotFound);
  }
  EXPECT_EQ(terminal.screen, "");
}

// The time read with the file, and how long ago a sysop is told it was written.
TEST(DropFileWarnings, AgeAsASysopWouldSayIt) {
  TempDir dir;
  testing::write_file(dir / "DOOR.SYS", file_bytes(door_sys("2400", "GR"), true));
  Channels channels(system_file_system());
  DropFile drop = read_drop_file(channels, dir / "DOOR.SYS");
  ASSERT_TRUE(drop.written);
  const auto on_disk = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(dir / "DOOR.SYS"));
  EXPECT_LT(std::chrono::abs(*drop.written - on_disk), std::chrono::seconds(1));

  using std::chrono::minutes;
  const std::pair<minutes, std::string> cases[] = {
      {minutes(-60), ""},  // a clock behind the file's says nothing
      {minutes(0), ""},
      {minutes(5), ""},
      {minutes(6), "6 minutes"},
      {minutes(119), "119 minutes"},
      {minutes(120), "2 hours"},
      {minutes(47 * 60 + 59), "47 hours"},
      {minutes(48 * 60), "2 days"},
      {minutes(400 * 24 * 60), "400 days"},
  };
  CommandArgs args = read_command_args("*01 #02");
  drop.lines[3] = "2";
  for (const auto& [age, said] : cases) {
    SCOPED_TRACE(age.count());
    std::vector<Text> warnings = drop_file_warnings(drop, "D", args, "vlcfg.002", *drop.written + age);
    if (said.empty()) {
      EXPECT_EQ(warnings, std::vector<Text>{});
    } else {
      EXPECT_EQ(warnings, std::vector<Text>{"drop file D was written " + said +
                                            " ago, not for this call: see where the host writes the drop file for "
                                            "node 2, and line 2 of vlcfg.002"});
    }
  }
  drop.written.reset();
  EXPECT_EQ(drop_file_warnings(drop, "D", args, "vlcfg.002", FileTime{}), std::vector<Text>{});
}

}  // namespace
}  // namespace vestrel
