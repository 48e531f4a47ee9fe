// vlview's arguments: which menu, which form, and what is refused.
#include "viewer/view_options.h"

#include <vector>

#include "tests/test_util.h"

namespace vestrel {
namespace {

struct ArgsCase {
  std::vector<std::string> args;
  ViewMode mode;
  const char* output;
  Real node;
  const char* file;  // nullptr: the node's menu
  bool keep_pause;
  bool fill;
};

// A case named by its arguments, "--ansi", "a" -> "MinusMinusansi_a".
std::string args_name(const std::vector<std::string>& args) {
  if (args.empty()) return "NoArguments";
  std::string joined;
  for (const std::string& arg : args) joined += (joined.empty() ? "" : " ") + arg;
  return testing::case_name(joined);
}

class ViewArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ViewArgs, NameMenuAndForm) {
  const ArgsCase& c = GetParam();
  ParsedArgs parsed = parse_view_options(c.args);
  ASSERT_TRUE(parsed.options) << parsed.error.reason;
  const ViewOptions& o = *parsed.options;
  EXPECT_EQ(o.mode, c.mode);
  EXPECT_EQ(o.output, c.output);
  EXPECT_EQ(o.node, c.node);
  EXPECT_EQ(o.file.has_value(), c.file != nullptr);
  if (c.file && o.file) {
    EXPECT_EQ(*o.file, c.file);
  }
  EXPECT_EQ(o.keep_pause, c.keep_pause);
  EXPECT_EQ(o.fill, c.fill);
  EXPECT_EQ(o.menu, MenuKind::kText);
}

INSTANTIATE_TEST_SUITE_P(
    Args, ViewArgs,
    ::testing::Values(
        ArgsCase{{}, ViewMode::kScreen, "", 1, nullptr, false, false},
        ArgsCase{{"#02"}, ViewMode::kScreen, "", 2, nullptr, false, false},
        // vestrel's rule: two characters after the "#", three when all are digits
        ArgsCase{{"#123"}, ViewMode::kScreen, "", 123, nullptr, false, false},
        ArgsCase{{"#7"}, ViewMode::kScreen, "", 7, nullptr, false, false},
        ArgsCase{{"NODE1/VESTREL.BBS"}, ViewMode::kScreen, "", 1, "NODE1/VESTREL.BBS", false, false},
        ArgsCase{{"--ansi", "menu.ans", "#03"}, ViewMode::kAnsi, "menu.ans", 3, nullptr, false, false},
        ArgsCase{{"--ansi=menu.ans", "--keep-pause", "--fill"}, ViewMode::kAnsi, "menu.ans", 1, nullptr, true, true},
        ArgsCase{{"menu.bbs", "--html", "menu.html"}, ViewMode::kHtml, "menu.html", 1, "menu.bbs", false, false},
        // after "--" a name that looks like an option or a node is a file
        ArgsCase{{"--", "#02"}, ViewMode::kScreen, "", 1, "#02", false, false},
        ArgsCase{{"--", "-x"}, ViewMode::kScreen, "", 1, "-x", false, false},
        ArgsCase{{"-"}, ViewMode::kScreen, "", 1, "-", false, false},
        ArgsCase{{"#02", "--help"}, ViewMode::kHelp, "", 1, nullptr, false, false},
        ArgsCase{{"-h"}, ViewMode::kHelp, "", 1, nullptr, false, false},
        ArgsCase{{"--version", "--bogus"}, ViewMode::kVersion, "", 1, nullptr, false, false}),
    [](const auto& info) { return args_name(info.param.args); });

struct RefusedCase {
  std::vector<std::string> args;
  const char* reason;  // a part of the one-line reason
};

class RefusedArgs : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedArgs, GiveOneLineReason) {
  ParsedArgs parsed = parse_view_options(GetParam().args);
  ASSERT_FALSE(parsed.options);
  EXPECT_NE(parsed.error.reason.find(GetParam().reason), std::string::npos) << parsed.error.reason;
  EXPECT_EQ(parsed.error.reason.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Args, RefusedArgs,
    ::testing::Values(RefusedCase{{"--bogus"}, "unknown option --bogus"}, RefusedCase{{"-x"}, "unknown option -x"},
                      RefusedCase{{"--ansi"}, "--ansi needs OUT"}, RefusedCase{{"--ansi="}, "--ansi needs OUT"},
                      RefusedCase{{"--ansi", "a", "--html", "b"}, "cannot be given together"},
                      RefusedCase{{"#02", "menu.bbs"}, "more than one menu"},
                      RefusedCase{{"a.bbs", "b.bbs"}, "more than one menu"},
                      RefusedCase{{"--fill=yes"}, "unknown option"}, RefusedCase{{""}, "an empty file name"}),
    [](const auto& info) { return args_name(info.param.args); });

TEST(ViewUsage, NamesEveryModeAndFlag) {
  std::string usage = usage_text();
  for (const ModeOption& option : kModeOptions) {
    EXPECT_NE(usage.find(std::string(option.name) + " " + std::string(option.output_name)), std::string::npos)
        << option.name;
  }
  for (const FlagOption& option : kFlagOptions) EXPECT_NE(usage.find(option.name), std::string::npos);
}

}  // namespace
}  // namespace vestrel
