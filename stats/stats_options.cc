// vlstats's arguments: its table of options and what each means.
#include "stats/stats_options.h"

#include <algorithm>
#include <charconv>

#include "common/command_args.h"
#include "common/program_arguments.h"

namespace vestrel {

namespace {

constexpr LongOption kOptions[] = {
    {"--days", "N", "count the last N days, today included"},
    {"--this-month", "", "count this month's days"},
    {"--month", "YYYY-MM", "count that month's days"},
    {"--all", "", "count every day the log holds (the default)"},
    {"--top", "N", "list the top N doors and callers (10; 1 to 100)"},
    {"--log", "FILE", "count that log instead of the work directory's vestrel.log"},
    {"--text", "FILE", "write the bulletin in the host's @-codes, framed like the text menu, a page a file"},
    {"--ansi", "FILE", "write the bulletin as ANSI files, a page a file"},
    {"--html", "FILE", "write the bulletin as one self-contained web page"},
    {"--png", "FILE", "draw the top doors and callers, hours and days as a PNG bar chart"},
};

constexpr std::size_t kHelpColumn = 20;

std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

ParsedStatsArgs refuse(std::string reason) { return {std::nullopt, std::move(reason)}; }

ParsedStatsArgs only(StatsMode mode) {
  StatsOptions options;
  options.mode = mode;
  return {options, {}};
}

// The option's value into the options; a reason when it is no such value.
std::optional<std::string> take(const LongOption& option, std::string_view value, StatsOptions& options,
                                bool& period_given) {
  std::string name(option.name);
  auto set_period = [&](PeriodChoice choice) -> std::optional<std::string> {
    if (period_given) return "more than one period given";
    period_given = true;
    options.period = choice;
    return std::nullopt;
  };
  if (name == "--days") {
    std::optional<int> days = whole_number(value);
    if (!days || *days < 1) return name + " needs a number of days, 1 or more";
    return set_period({PeriodKind::kLastDays, *days, 0, 0});
  }
  if (name == "--this-month") return set_period({PeriodKind::kThisMonth, 0, 0, 0});
  if (name == "--all") return set_period({});
  if (name == "--month") {
    bool in_form =
        value.size() == 7 && value[4] == '-' && all_digits(value.substr(0, 4)) && all_digits(value.substr(5));
    if (!in_form) return name + " needs a month as YYYY-MM";
    // In the form, so the sysop is told which part is no date.
    int year = *whole_number(value.substr(0, 4));
    int month = *whole_number(value.substr(5));
    std::string given = name + " " + std::string(value) + ": ";
    if (month < 1 || month > 12) return given + "there is no month " + std::string(value.substr(5)) + " (01 to 12)";
    if (year < 1) return given + "there is no year " + std::string(value.substr(0, 4));
    return set_period({PeriodKind::kMonth, 0, year, month});
  }
  if (name == "--top") {
    std::optional<int> top = whole_number(value);
    if (!top || *top < 1 || *top > kLargestTop) return name + " needs a number from 1 to 100";
    options.top = *top;
    return std::nullopt;
  }
  std::string* file = name == "--log"    ? &options.log_file
                      : name == "--text" ? &options.text_file
                      : name == "--ansi" ? &options.ansi_file
                      : name == "--html" ? &options.html_file
                                         : &options.png_file;
  if (value.empty()) return name + " needs a file name";
  if (!file->empty()) return name + " given twice";
  *file = std::string(value);
  return std::nullopt;
}

}  // namespace

ParsedStatsArgs parse_stats_options(std::span<const std::string> args) {
  StatsOptions options;
  bool node_given = false;
  bool period_given = false;
  OptionMeanings meanings;
  meanings.option = [&](const LongOption& option, std::optional<std::string_view> value) -> Refusal {
    if (!value && !option.value_name.empty()) return needs_value(option);
    return take(option, value.value_or(""), options, period_given);
  };
  meanings.operand = [&](std::string_view arg, bool) -> Refusal {
    // "#nn" names the node as vestrel reads it.
    if (arg.empty() || arg[0] != '#') return "not an option nor a node (#nn): " + std::string(arg);
    if (node_given) return "more than one node named: " + std::string(arg);
    node_given = true;
    options.node = node_number(arg);
    return std::nullopt;
  };
  ArgumentsRead read = read_arguments(args, kOptions, meanings);
  if (read.refusal) return refuse(std::move(*read.refusal));
  if (read.asked == Asked::kHelp) return only(StatsMode::kHelp);
  if (read.asked == Asked::kVersion) return only(StatsMode::kVersion);
  return {options, {}};
}

std::string stats_usage_text() {
  std::string text = "Usage: vlstats [OPTION]... [#nn]\n";
  text +=
      "Writes bulletins of the doors played on the board: the top doors and\n"
      "callers, the doors nobody played, the busiest hours and days of the week.\n"
      "It counts the usage log vestrel.log in the work directory that the node\n"
      "file vlcfg.0nn of the current directory names (node 1 when no node is\n"
      "named), or the door list's own counts while there is no log.\n"
      "With no FILE option it shows the bulletin as plain text.\n\n";
  text += options_usage(kOptions, kHelpColumn);
  return text;
}

}  // namespace vestrel
